// Fuzz target: the level-file XML reader over arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/io/xml_reader.h"

// Pulls nodes until read() returns false, looking up attributes on nodes of whatever kind, and
// traps if a non-element node reports attributes or if one more read() after the end succeeds.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    rk::XmlReader reader;
    reader.openText(std::string_view(reinterpret_cast<const char*>(data), size));
    std::size_t nodes = 0;
    while (reader.read()) {
        ++nodes;
        (void)reader.kind();
        (void)reader.attribute("type");
        (void)reader.attribute("id");
        if (reader.kind() != rk::XmlNodeKind::Element && reader.attributeCount() != 0) __builtin_trap();
    }
    if (reader.read()) __builtin_trap();  // stays stopped
    (void)nodes;
    return 0;
}
