// Level-file XML reading on libxml2's SAX parser, shaped into the node sequence of the parity rule.
#include "engine/io/xml_reader.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <mutex>

#include <libxml/parser.h>
#include <libxml/xmlerror.h>

namespace rk {
namespace {

// The file is parsed as the content of this element, so that libxml2 reports the white space and comments
// before and after the file's root like any other content; the wrapper's own nodes are dropped. It also
// makes a document type declaration a plain syntax error, which is how DTDs are refused.
constexpr std::string_view kWrapOpen = "<_rk_wrap_>";
// Must name the same element as kWrapOpen, or no document would be well-formed.
constexpr std::string_view kWrapClose = "</_rk_wrap_>";

bool isXmlBlank(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Swallows messages that libxml2 would otherwise print to standard error.
void ignoreGenericError(void*, const char*, ...) {}

// The library's global set-up should be done before several threads parse; call_once makes the
// others wait until it is finished.
void initLibxmlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { xmlInitParser(); });
}

}  // namespace

// Turns the parser's callbacks into nodes, attributes and arena text of `out`. One instance serves
// one openText call. Text is only measured as it arrives and becomes a node when the next markup,
// or the end of the input, closes the run.
struct XmlReader::Builder {
    XmlReader& out;
    // Filled in after construction, because creating the context needs the builder's address. It
    // must be set before parsing starts, since onStart reads through it.
    xmlParserCtxtPtr ctxt = nullptr;
    // The wrapper is level 1, so the file's own root is level 2.
    int depth = 0;
    bool dropNextEnd = false;
    // Still false after a failed parse when the parser gave up before the wrapper, that is, in the
    // XML declaration.
    bool sawWrapper = false;
    bool inText = false;
    bool textAllBlank = true;
    std::size_t textLength = 0;

    // Pending text is flushed first so that it comes before this node. The node's attributes begin
    // at the current end of attrs_, so they must be appended before the next node that has any.
    void push(XmlNodeKind kind) {
        flushText();
        out.nodes_.push_back(Node{kind, static_cast<std::uint32_t>(out.attrs_.size()), 0});
    }

    void flushText() {
        if (!inText) return;
        inText = false;
        // Blank runs of one or two characters make no node: "\n\t" is dropped, "\n\t\t" is kept. A
        // single character that is not blank is enough to keep the run.
        if (!(textAllBlank && textLength < 3)) out.nodes_.push_back(Node{XmlNodeKind::Text, 0, 0});
    }

    // Returns an offset and not a pointer, because the arena may move as it grows.
    std::uint32_t store(const char* s, std::size_t n) {
        const auto at = static_cast<std::uint32_t>(out.arena_.size());
        out.arena_.append(s, n);
        return at;
    }

    static Builder& of(void* ctx) { return *static_cast<Builder*>(ctx); }

    static void onStart(void* ctx, const xmlChar*, const xmlChar*, const xmlChar*, int,
                        const xmlChar**, int nbAttributes, int, const xmlChar** attributes) {
        Builder& b = of(ctx);
        ++b.depth;
        // At this call the parser stands on the tag's closing "/>" or ">".
        const xmlChar* cur = b.ctxt->input->cur;
        // libxml2 reports an end for <a/> just as for <a></a>, so the two must be told apart here:
        // the first makes one node, the second an element and an end.
        const bool selfClosing = cur && cur[0] == '/' && cur[1] == '>';
        if (b.depth == 1) {
            b.sawWrapper = true;
            return;
        }
        // An element closed this way has no content, so the next end event is its own.
        if (selfClosing) b.dropNextEnd = true;
        b.push(XmlNodeKind::Element);
        // The reference stays valid because the loop adds to attrs_ and arena_ but not to nodes_.
        Node& node = b.out.nodes_.back();
        for (int i = 0; i < nbAttributes; ++i) {
            const xmlChar* const* a = attributes + 5 * i;  // localname, prefix, URI, value, end
            const char* local = reinterpret_cast<const char*>(a[0]);
            const char* pre = reinterpret_cast<const char*>(a[1]);
            const char* value = reinterpret_cast<const char*>(a[3]);
            // The value is not zero-terminated; its length comes from the pointer to its end.
            const auto valueLen = static_cast<std::size_t>(a[4] - a[3]);
            Attr attr{};
            // The name is stored in up to three pieces, so its start is noted first and its length
            // worked out afterwards: prefix "x" and name "id" become "x:id".
            attr.nameAt = static_cast<std::uint32_t>(b.out.arena_.size());
            if (pre) {
                b.out.arena_.append(pre);
                b.out.arena_.push_back(':');
            }
            b.out.arena_.append(local);
            attr.nameLen = static_cast<std::uint32_t>(b.out.arena_.size() - attr.nameAt);
            attr.valueAt = b.store(value, valueLen);
            attr.valueLen = static_cast<std::uint32_t>(valueLen);
            b.out.attrs_.push_back(attr);
            ++node.attrCount;
        }
    }

    static void onEnd(void* ctx, const xmlChar*, const xmlChar*, const xmlChar*) {
        Builder& b = of(ctx);
        const int depth = b.depth--;
        // The wrapper is closing: text after the file's root still has to be flushed, but the
        // wrapper gets no end node.
        if (depth == 1) {
            b.flushText();
            return;
        }
        if (b.dropNextEnd) {
            b.dropNextEnd = false;
            return;
        }
        b.push(XmlNodeKind::ElementEnd);
    }

    // The parser may hand one run of text over in several pieces; they make one node.
    static void onCharacters(void* ctx, const xmlChar* ch, int len) {
        Builder& b = of(ctx);
        if (!b.inText) {
            b.inText = true;
            b.textAllBlank = true;
            b.textLength = 0;
        }
        // Once a piece holds something other than a blank the flag stays false, and later pieces
        // of the run are not scanned.
        for (int i = 0; i < len && b.textAllBlank; ++i) b.textAllBlank = isXmlBlank(ch[i]);
        b.textLength += static_cast<std::size_t>(len);
    }

    // Only the presence of the section is recorded, not its content.
    static void onCData(void* ctx, const xmlChar*, int) { of(ctx).push(XmlNodeKind::CData); }
    static void onComment(void* ctx, const xmlChar*) { of(ctx).push(XmlNodeKind::Comment); }
    // Processing instructions share their node kind with the XML declaration.
    static void onInstruction(void* ctx, const xmlChar*, const xmlChar*) { of(ctx).push(XmlNodeKind::Declaration); }

    static void onError(void* ctx, xmlErrorPtr err) {
        Builder& b = of(ctx);
        // Warnings are ignored and only the first error is kept, as later ones are often its
        // consequences.
        if (!err || err->level < XML_ERR_ERROR || !b.out.error_.empty()) return;
        std::string msg = err->message ? err->message : "parse error";
        while (!msg.empty() && (msg.back() == '\n' || msg.back() == ' ')) msg.pop_back();
        // The wrapper holds no line break, so the number is also the line in the file.
        b.out.error_ = "line " + std::to_string(err->line) + ": " + msg;
    }
};

// Nodes index attrs_, and attributes index arena_, so the three are cleared together. Views handed
// out by attribute() are invalid from here on.
void XmlReader::reset() {
    nodes_.clear();
    attrs_.clear();
    arena_.clear();
    next_ = 0;
    done_ = false;
    broken_ = false;
    error_.clear();
}

bool XmlReader::open(const std::string& path) {
    reset();
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error_ = "cannot open file";
        broken_ = true;
        return false;
    }
    in.seekg(0, std::ios::end);
    const auto size = in.tellg();
    // tellg gives -1 on failure, which must be caught before the conversion to an unsigned size.
    if (size < 0 || static_cast<std::uint64_t>(size) > kMaxFileBytes) {
        error_ = "file too large";
        broken_ = true;
        return false;
    }
    std::string text(static_cast<std::size_t>(size), '\0');
    in.seekg(0);
    if (!in.read(text.data(), size)) {
        error_ = "cannot read file";
        broken_ = true;
        return false;
    }
    return openText(text);
}

// Returns true even when the text is not well-formed: the nodes before the error can still be
// read, with broken_ and error_ set. False means the text was too large or no parser could be
// created.
bool XmlReader::openText(std::string_view text) {
    reset();
    if (text.size() > kMaxFileBytes) {
        error_ = "file too large";
        broken_ = true;
        return false;
    }

    std::string doc;
    doc.reserve(text.size() + kWrapOpen.size() + kWrapClose.size());
    std::string_view rest = text;
    // A byte order mark counts only at the very start, so it is copied ahead of the wrapper.
    if (rest.substr(0, 3) == "\xEF\xBB\xBF") {
        doc.append(rest.substr(0, 3));
        rest.remove_prefix(3);
    }
    // The declaration must stay first for libxml2 to honour its encoding; it is reported as a node here.
    bool declared = false;
    // The blank after "<?xml" tells a declaration from an instruction such as "<?xml-stylesheet".
    // The length test protects rest[5].
    if (rest.size() > 5 && rest.substr(0, 5) == "<?xml" && isXmlBlank(static_cast<unsigned char>(rest[5]))) {
        const auto end = rest.find("?>");
        if (end == std::string_view::npos) {
            error_ = "line 1: unterminated XML declaration";
            broken_ = true;
            return true;
        }
        doc.append(rest.substr(0, end + 2));
        rest.remove_prefix(end + 2);
        declared = true;
    }
    doc.append(kWrapOpen);
    // libxml2 folds CR LF into LF; a blank keeps the raw character count of white-space runs.
    const std::size_t restAt = doc.size();
    doc.append(rest);
    for (std::size_t i = restAt; i < doc.size(); ++i) {
        if (doc[i] == '\r') doc[i] = ' ';
    }
    doc.append(kWrapClose);

    // Added before parsing so that it comes first.
    if (declared) nodes_.push_back(Node{XmlNodeKind::Declaration, 0, 0});

    xmlSAXHandler sax;
    // Events whose handler is null are skipped. The magic value is needed for libxml2 to use the
    // namespace-aware handlers and serror.
    std::memset(&sax, 0, sizeof sax);
    sax.initialized = XML_SAX2_MAGIC;
    sax.startElementNs = &Builder::onStart;
    sax.endElementNs = &Builder::onEnd;
    sax.characters = &Builder::onCharacters;
    sax.ignorableWhitespace = &Builder::onCharacters;
    sax.cdataBlock = &Builder::onCData;
    sax.comment = &Builder::onComment;
    sax.processingInstruction = &Builder::onInstruction;
    sax.serror = &Builder::onError;

    initLibxmlOnce();
    xmlSetGenericErrorFunc(nullptr, &ignoreGenericError);
    Builder builder{*this};
    xmlParserCtxtPtr ctxt = xmlCreatePushParserCtxt(&sax, &builder, nullptr, 0, nullptr);
    if (!ctxt) {
        error_ = "out of memory";
        broken_ = true;
        return false;
    }
    builder.ctxt = ctxt;
    xmlCtxtUseOptions(ctxt, XML_PARSE_NONET | XML_PARSE_NOENT | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    // The whole document goes in as one final chunk, so the callbacks run inside this call.
    xmlParseChunk(ctxt, doc.data(), static_cast<int>(doc.size()), 1);
    // After an error the wrapper's end may never arrive, leaving a text run open.
    builder.flushText();
    if (!ctxt->wellFormed) {
        broken_ = true;
        // A rejected declaration is the first node that cannot be read.
        if (declared && !builder.sawWrapper) nodes_.clear();
        if (error_.empty()) error_ = "parse error";
    }
    // Names and values were copied into arena_, so no node depends on parser memory.
    xmlFreeParserCtxt(ctxt);
    return true;
}

bool XmlReader::read() {
    if (done_) return false;
    if (next_ >= nodes_.size()) {
        done_ = true;
        return false;
    }
    // next_ is one past the current node; zero means that nothing has been read yet.
    ++next_;
    return true;
}

// Before the first read() and after the last node this gives a shared empty node, so callers need
// no null check.
const XmlReader::Node& XmlReader::current() const {
    static const Node kNone{};
    return next_ == 0 || done_ ? kNone : nodes_[next_ - 1];
}

// The name must include its prefix, as in "x:id". A missing attribute and an empty value both give
// an empty view. The view points into arena_ and lasts until the next open or openText.
std::string_view XmlReader::attribute(std::string_view name) const {
    const Node& node = current();
    for (std::uint32_t i = 0; i < node.attrCount; ++i) {
        const Attr& a = attrs_[node.attrBegin + i];
        if (std::string_view(arena_).substr(a.nameAt, a.nameLen) == name) {
            return std::string_view(arena_).substr(a.valueAt, a.valueLen);
        }
    }
    return {};
}

}  // namespace rk
