// The XML reader's node sequence (the loader's parity rule depends on it) and attribute reading.
#include "engine/io/xml_reader.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace rk {
namespace {

// One letter per node: '<' start or self-closing element, '>' end tag, 't' text, 'c' comment, 'd' CDATA,
// '?' declaration or processing instruction.
std::string sequenceOf(XmlReader& r) {
    std::string out;
    // read() returns false at the end of the text as well as at an error, so the result holds just
    // the nodes before an error and the caller has to ask broken().
    while (r.read()) {
        switch (r.kind()) {
            case XmlNodeKind::Element: out += '<'; break;
            case XmlNodeKind::ElementEnd: out += '>'; break;
            case XmlNodeKind::Text: out += 't'; break;
            case XmlNodeKind::Comment: out += 'c'; break;
            case XmlNodeKind::CData: out += 'd'; break;
            case XmlNodeKind::Declaration: out += '?'; break;
        }
    }
    return out;
}

// For broken input, nodes lists what must still be reported before the error stops the reader.
struct SequenceCase {
    const char* name;
    std::string text;
    const char* nodes;
    bool broken;
};

TEST(XmlReader, NodeSequences) {
    const std::string decl = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    // Blank runs of one or two characters are not reported, longer ones are one text node.
    // Characters count as they stand in the file: a CR LF and a tab make three and are reported,
    // and two CR LF pairs make four, although XML's line-end rule would turn them into two. Text
    // that is not blank is reported at any length. The runs of 5000 and 20000 characters check
    // that a long run still arrives as one node.
    const std::vector<SequenceCase> cases = {
        {"self-closing element is one node", "<a/>", "<", false},
        {"empty element with end tag is two", "<a></a>", "<>", false},
        {"declaration counts", decl + "<a/>", "?<", false},
        {"declaration after a byte-order mark", "\xEF\xBB\xBF" + decl + "<a/>", "?<", false},
        {"indent of two is not reported", "<l>\n <o/>\n <o/>\n</l>", "<<<>", false},
        {"indent of three is text", "<l>\n  <o/>\n  <o/>\n</l>", "<t<t<>", false},
        {"tabs and CR LF count raw", "<l>\r\n\t<o/>\r\n</l>", "<t<>", false},
        {"blank lines in CR LF files", "<l>\r\n\r\n<o/></l>", "<t<>", false},
        {"prolog and epilog runs of three", decl + "\n\n\n<a/>\n\n\n", "?t<t", false},
        {"short prolog and epilog runs", decl + "\n<a/>\n", "?<", false},
        {"comments inside and outside the root", "<!-- head --><a><!-- x --></a><!-- tail -->", "c<c>c", false},
        {"processing instruction", "<?style href=\"x\"?><a/>", "?<", false},
        {"CDATA section", "<a><![CDATA[x < y]]></a>", "<d>", false},
        {"short text that is not blank", "<a>ab</a>", "<t>", false},
        {"text with references is one run", "<a>a &amp; b &#65; c</a>", "<t>", false},
        {"long text is one run", "<a>" + std::string(5000, 'x') + "</a>", "<t>", false},
        {"long blank run is one run", "<a>" + std::string(5000, ' ') + "</a>", "<t>", false},
        {"text split by a comment", "<a>one<!--c-->two</a>", "<tct>", false},
        {"long CDATA is one node", "<a><![CDATA[" + std::string(20000, 'y') + "]]></a>", "<d>", false},
        {"text around CDATA", "<a>x<![CDATA[y]]>z</a>", "<tdt>", false},
        {"empty file", "", "", false},
        {"unquoted attribute stops reading", "<a><b x=1/><c/></a>", "<", true},
        {"broken tag after good nodes", "<a>\n   <b/>\n   <c\n</a>", "<t<t", true},
        {"unclosed root", "<a><b/>", "<<", true},
        {"mismatched end tag", "<a><b></a>", "<<", true},
        {"undefined entity", "<a><b/>&nope;</a>", "<<", true},
        {"document type refused", decl + "<!DOCTYPE a [<!ENTITY e \"x\">]><a>&e;</a>", "?", true},
        {"external entity refused", "<!DOCTYPE a SYSTEM \"file:///etc/passwd\"><a/>", "", true},
        {"bad declaration", "<?xml version=\"9\" bogus?><a/>", "", true},
        {"unterminated declaration", "<?xml version=\"1.0\"", "", true},
    };
    for (const auto& c : cases) {
        XmlReader r;
        // Opening succeeds even for empty or broken text; errors show only while reading.
        ASSERT_TRUE(r.openText(c.text)) << c.name;
        EXPECT_EQ(sequenceOf(r), c.nodes) << c.name;
        EXPECT_EQ(r.broken(), c.broken) << c.name << ": " << r.error();
        // The reader must not pick up again behind an error or the end, or a loader that asks once
        // more would get stray nodes.
        EXPECT_FALSE(r.read()) << c.name << ": reading stays stopped";
        if (c.broken) {
            EXPECT_FALSE(r.error().empty()) << c.name;
        }
    }
}

TEST(XmlReader, AttributesByName) {
    XmlReader r;
    // The line break and three blanks around the inner element make four characters, so a text
    // node stands on either side of it. The attributes cover both quote styles, a named and a
    // numeric reference, and an empty value.
    ASSERT_TRUE(r.openText("<l>\n   <o type=\"Enemy_Cop\" id='12' x=\"3.5\" say=\"A &amp; B&#10;C\" empty=\"\"/>\n   </l>"));
    ASSERT_TRUE(r.read());
    EXPECT_EQ(r.kind(), XmlNodeKind::Element);
    EXPECT_EQ(r.attributeCount(), 0u);
    EXPECT_EQ(r.attribute("type"), "");

    ASSERT_TRUE(r.read());
    EXPECT_EQ(r.kind(), XmlNodeKind::Text);
    // Asking a node that has no attributes gives an empty text and no failure. The loader's
    // counting relies on this, as it asks every node for its type.
    EXPECT_EQ(r.attribute("id"), "");

    ASSERT_TRUE(r.read());
    EXPECT_EQ(r.kind(), XmlNodeKind::Element);
    EXPECT_EQ(r.attributeCount(), 5u);
    EXPECT_EQ(r.attribute("type"), "Enemy_Cop");
    EXPECT_EQ(r.attribute("id"), "12");
    EXPECT_EQ(r.attribute("x"), "3.5");
    // A line break written as a reference stays a line break, while a literal one in an attribute
    // would be read as a blank.
    EXPECT_EQ(r.attribute("say"), "A & B\nC");
    EXPECT_EQ(r.attribute("empty"), "");
    // A missing attribute and an empty one look the same to the caller.
    EXPECT_EQ(r.attribute("missing"), "");
    EXPECT_EQ(r.attribute("TYPE"), "");  // names are case-sensitive

    ASSERT_TRUE(r.read());
    EXPECT_EQ(r.kind(), XmlNodeKind::Text);
    ASSERT_TRUE(r.read());
    EXPECT_EQ(r.kind(), XmlNodeKind::ElementEnd);
    // The end tag does not repeat the attributes of its element.
    EXPECT_EQ(r.attributeCount(), 0u);
    EXPECT_FALSE(r.read());
    EXPECT_FALSE(r.broken());
}

class XmlFileTest : public ::testing::Test {
protected:
    std::string write(const std::string& text) {
        // TempDir ends with a separator, so plain joining works. The name depends on the process
        // and the test alone, so a second write in one test replaces the first file.
        std::string path = ::testing::TempDir() + "xml_reader_" + std::to_string(::getpid()) + "_" +
                           ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".xml";
        // Binary mode keeps line ends as given, which matters because blank characters are
        // counted.
        std::ofstream(path, std::ios::binary) << text;
        paths_.push_back(path);
        return path;
    }
    void TearDown() override {
        for (const auto& p : paths_) std::remove(p.c_str());
    }
    std::vector<std::string> paths_;
};

// Runs the loader's counting: route points on every node, other objects only on odd node numbers.
struct ParityResult {
    std::vector<std::string> created;
    std::vector<std::string> routePoints;
    int reads = 0;
};
// Parity starts at 0 and flips at each node, so it is 1 on nodes 1, 3, 5 and so on. Whatever node
// comes first, be it a declaration or a comment, shifts which objects are created.
ParityResult countLikeTheLoader(XmlReader& r) {
    ParityResult out;
    int parity = 0;
    bool more = true;
    while (more) {
        more = r.read();
        // Counted before the check for the end, so reads is one more than the number of nodes.
        ++out.reads;
        if (!more) break;
        // Copied into a string of its own, so it does not depend on the reader's storage.
        const std::string type(r.attribute("type"));
        if (type == "PATH_ABSOLUTE") out.routePoints.emplace_back(r.attribute("id"));
        parity = (parity + 1) % 2;
        // A route point on an odd node is left out here, since it was already taken above
        // regardless of parity.
        if (parity == 1 && !type.empty() && type != "PATH_ABSOLUTE") out.created.emplace_back(r.attribute("id"));
    }
    return out;
}

TEST_F(XmlFileTest, LevelFileWithDeclarationCommentsAndIndentation) {
    // Nodes: 1 declaration, 2 <level>, 3 text, 4 comment, 5 text, 6 item, 7 text, 8 route, 9 text, 10 car,
    // 11 text, 12 route, 13 text, 14 npc, 15 </level> (the single line breaks are not reported).
    const std::string path = write(
        "<?xml version=\"1.0\"?>\n"
        "<level>\n"
        "    <!-- street -->\n"
        "    <o type=\"ITEM\" id=\"1\"/>\n"
        "    <o type=\"PATH_ABSOLUTE\" id=\"2\"/>\n"
        "    <o type=\"CAR\" id=\"3\"/>\n"
        "    <o type=\"PATH_ABSOLUTE\" id=\"4\"/>\n"
        "    <o type=\"NPC\" id=\"5\"/>\n"
        "</level>\n");
    XmlReader r;
    ASSERT_TRUE(r.open(path));
    const ParityResult got = countLikeTheLoader(r);
    // Item, car and npc are nodes 6, 10 and 14. With declaration, comment and indentation each
    // adding nodes, none of them falls on an odd number.
    EXPECT_TRUE(got.created.empty()) << "every object sits on an even node";
    EXPECT_EQ(got.routePoints, (std::vector<std::string>{"2", "4"}));
    EXPECT_EQ(got.reads, 16);  // the failing read at the end counts too
    EXPECT_FALSE(r.broken());
}

TEST_F(XmlFileTest, LevelFileWithoutDeclarationOrIndentation) {
    // Nodes: 1 <level>, 2 item, 3 comment, 4 route, 5 car, 6 route, 7 npc, 8 </level>.
    const std::string path = write(
        "<level>\n<o type=\"ITEM\" id=\"1\"/><!-- x -->\n<o type=\"PATH_ABSOLUTE\" id=\"2\"/>\n"
        "<o type=\"CAR\" id=\"3\"/>\n<o type=\"PATH_ABSOLUTE\" id=\"4\"/>\n<o type=\"NPC\" id=\"5\"/>\n</level>\n");
    XmlReader r;
    ASSERT_TRUE(r.open(path));
    const ParityResult got = countLikeTheLoader(r);
    // The item is node 2 and is skipped; car and npc are nodes 5 and 7 and are created.
    EXPECT_EQ(got.created, (std::vector<std::string>{"3", "5"}));
    EXPECT_EQ(got.routePoints, (std::vector<std::string>{"2", "4"}));
    EXPECT_EQ(got.reads, 9);
}

TEST_F(XmlFileTest, BrokenFileKeepsWhatCameBefore) {
    // The root is node 1 and the empty comment node 2, so item i is node 3 + 2i: item 0 is node 3
    // and item 199 is node 401, all odd.
    std::string text = "<level><!---->";
    for (int i = 0; i < 200; ++i) text += "<o type=\"ITEM\" id=\"" + std::to_string(i) + "\"/><!---->";
    // The closing quote after oops is missing, so the value runs on into the next tag, where a <
    // is not allowed. The car behind it must never appear.
    text += "<o type=\"ITEM\" id=\"oops/><o type=\"CAR\" id=\"999\"/></level>";
    XmlReader r;
    ASSERT_TRUE(r.open(write(text)));
    const ParityResult got = countLikeTheLoader(r);
    ASSERT_EQ(got.created.size(), 200u);  // every item lies on an odd node, up to the broken one
    EXPECT_EQ(got.created.back(), "199");
    EXPECT_TRUE(r.broken());
}

TEST_F(XmlFileTest, MissingFile) {
    XmlReader r;
    EXPECT_FALSE(r.open(::testing::TempDir() + "no_such_level.xml"));
    EXPECT_FALSE(r.read());
    // A file that cannot be opened counts as broken, so a caller that checks only after reading
    // still notices.
    EXPECT_TRUE(r.broken());
}

}  // namespace
}  // namespace rk
