// Pull reader for level files: reports the exact node sequence the level loader counts for its parity rule.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rk {

enum class XmlNodeKind : std::uint8_t {
    Element,      // a start tag, or a whole self-closing element (which has no end node)
    ElementEnd,   // an end tag
    Text,         // a run of text between two tags; white-space runs shorter than three characters are skipped
    Comment,
    CData,
    Declaration,  // the <?xml ...?> line or another processing instruction
};

// Reads a whole file on open and hands out its nodes one by one. Reading stops at the end or at the first
// node that cannot be read; the nodes before it are still reported. Document type declarations are refused
// (so no entity can be defined or loaded) and nothing is ever fetched from the network.
class XmlReader {
public:
    static constexpr std::size_t kMaxFileBytes = 64u << 20;

    // False when the file cannot be opened or is too large; then read() fails at once.
    bool open(const std::string& path);
    // Same as open() over text in memory.
    bool openText(std::string_view text);

    // Moves to the next node. False at the end of the file or at a node that cannot be read.
    bool read();

    XmlNodeKind kind() const { return current().kind; }
    // Attribute of the current node by name; "" when absent. Only elements carry attributes.
    std::string_view attribute(std::string_view name) const;
    std::size_t attributeCount() const { return current().attrCount; }

    // True once read() has stopped at a broken node rather than at the end of a well-formed file.
    bool broken() const { return broken_ && done_; }
    // First parse error, "" when none (for the console line).
    const std::string& error() const { return error_; }

    // Parser callbacks; not for callers.
    struct Builder;

private:
    struct Node {
        XmlNodeKind kind = XmlNodeKind::Text;
        std::uint32_t attrBegin = 0;
        std::uint32_t attrCount = 0;
    };
    struct Attr {
        std::uint32_t nameAt, nameLen, valueAt, valueLen;
    };

    const Node& current() const;
    void reset();

    std::vector<Node> nodes_;
    std::vector<Attr> attrs_;
    std::string arena_;
    std::size_t next_ = 0;  // the node read() moves to; the current one is next_ - 1
    bool done_ = false;
    bool broken_ = false;
    std::string error_;
};

}  // namespace rk
