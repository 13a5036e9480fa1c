/*
 * Serves the reference templates with two steps that need no type parameter: reporting an absent
 * target and finding an object's shared owner.
 */
#include "base/ref.h"

#include "base/error.h"

#include <string_view>

void detail::throwAbsent(const char* accessor) {
    // Both compilers end the accessor's name with "T = the type]".
    constexpr std::string_view kMarker = "T = ";
    std::string_view type = accessor;
    if (const auto at = type.rfind(kMarker); at != type.npos) {
        type.remove_prefix(at + kMarker.size());
        // Drops the closing bracket: "T = int]" leaves "int".
        type.remove_suffix(1);
    }
    fail("use of an absent {}", type);
}

std::shared_ptr<const Object> detail::ownerOf(const Object& object) {
    // Empty until a shared_ptr owns the object, which is after its constructor.
    auto owner = object.weak_from_this().lock();
    if (!owner) fail("refOf needs an object that make() has finished constructing");
    return owner;
}
