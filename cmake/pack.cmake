# The pack builder, and the pack that it makes from content/.
add_custom_target(pack ALL)
