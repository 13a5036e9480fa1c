# The record generator, and the library of structs that it makes from the schemas under content/.
add_custom_target(records)
add_library(proto INTERFACE)
