/*
 * Feeds short literal level texts to LayoutFile::parse, parseHeader and isText, then compares the
 * returned fields or the thrown LayoutError with fixed values. A text is a name line and a layer
 * count, then for each layer its row count, column count, shift type and rows of digits. The valid
 * texts show how much slack a line may have, and the table of faulty ones ties each to a fault and
 * a line. Lines count from zero in LayoutError::line() and from one in the message.
 */
#include "board/LayoutFile.h"

#include <gtest/gtest.h>

namespace {

// Layer 0 has 2 rows of 3 columns with shift 4, layer 1 has 1 row of 2 columns with shift 1. That
// makes 6 + 2 = 8 tiles.
const char* kExample = "Example\n2\n2\n3\n4\n111\n111\n1\n2\n1\n11\n";

TEST(LayoutFile, ReadsTheWorkedExample) {
    const Layout l = LayoutFile::parse(kExample);
    EXPECT_EQ(l.name, "Example");
    EXPECT_EQ(l.layerCount, 2);
    EXPECT_EQ(l.layerZ, (std::vector<int>{2, 1}));
    EXPECT_EQ(l.layerX, (std::vector<int>{3, 2}));
    EXPECT_EQ(l.layerShift, (std::vector<int>{4, 1}));
    EXPECT_EQ(l.maxLayerZ, 2);
    EXPECT_EQ(l.maxLayerX, 3);
    EXPECT_EQ(l.tileCount, 8);
    EXPECT_EQ(l.cells[1][0][1], 1);
}

TEST(LayoutFile, CrLfReadsTheSameCellsAndKeepsTheCrOnTheName) {
    const Layout lf = LayoutFile::parse(kExample);
    const Layout crlf =
        LayoutFile::parse("Example\r\n2\r\n2\r\n3\r\n4\r\n111\r\n111\r\n1\r\n2\r\n1\r\n11\r\n");
    // Only the name keeps its carriage return. On a number line it counts as surrounding white
    // space, and on a row it lies past the columns that are read.
    EXPECT_EQ(crlf.name, "Example\r");
    EXPECT_EQ(crlf.cells, lf.cells);
    EXPECT_EQ(crlf.layerShift, lf.layerShift);
    EXPECT_EQ(crlf.tileCount, lf.tileCount);
}

TEST(LayoutFile, LineRules) {
    // Surrounding white space on numbers, long rows, value 2, a layer without columns, extra lines.
    const Layout l =
        LayoutFile::parse(" Name \n 2\t\n1\n4 \n+4\n1211 trailing\n2\n0\n-3\nignored row\nanother\nextra\n");
    EXPECT_EQ(l.name, " Name ");
    EXPECT_EQ(l.layerShift, (std::vector<int>{4, -3}));
    EXPECT_EQ(l.cells[0][0][1], 2);
    // The first four characters of the row are 1, 2, 1, 1. The 2 is stored as a cell but not
    // counted, which leaves three tiles.
    EXPECT_EQ(l.tileCount, 3);
    EXPECT_EQ(l.cells[1].rows(), 2);
    // The zero-column layer still uses up its two row lines, whatever they hold.
    EXPECT_EQ(l.cells[1].columns(), 0);
}

TEST(LayoutFile, EveryFaultHasItsReasonAndLine) {
    struct Case {
        const char* text;
        LayoutFault fault;
        // Zero-based. For TooFewLines it is the index of the first line that is absent, so the
        // one-line text "Name" gives 1.
        int line;
    };
    const Case cases[] = {
        {"", LayoutFault::TooFewLines, 1},
        {"Name", LayoutFault::TooFewLines, 1},
        {"Name\n1\n2\n3\n4\n111", LayoutFault::TooFewLines, 6},
        {"Name\n1\n2\n3\n4\n111\n", LayoutFault::ShortRow, 6},
        {"Name\ntwo\n", LayoutFault::NotAnInteger, 1},
        {"Name\n1\n1\n2 3\n4\n11\n", LayoutFault::NotAnInteger, 3},
        {"Name\n1\n1\n2\n99999999999\n11\n", LayoutFault::NotAnInteger, 4},
        {"Name\n1\n1\n\n4\n11\n", LayoutFault::NotAnInteger, 3},
        {"Name\n1\n-1\n2\n4\n", LayoutFault::NegativeCount, 2},
        {"Name\n1\n1\n-2\n4\n", LayoutFault::NegativeCount, 3},
        {"Name\n0\n", LayoutFault::NoLayers, 1},
        {"Name\n-4\n", LayoutFault::NoLayers, 1},
        {"Name\n1\n1\n3\n4\n11\n", LayoutFault::ShortRow, 5},
        {"Name\n1\n1\n3\n4\n11\r\n", LayoutFault::BadCell, 5},
        {"Name\n1\n1\n3\n4\n1x1\n", LayoutFault::BadCell, 5},
        // A huge count in a short file fails on the missing lines, without allocating for them.
        {"Name\n2000000000\n1\n2\n4\n11", LayoutFault::TooFewLines, 6},
        {"Name\n1\n2000000000\n2\n4\n11", LayoutFault::TooFewLines, 6},
        {"Name\n1\n1\n2000000000\n4\n11\n", LayoutFault::ShortRow, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            LayoutFile::parse(c.text);
            ADD_FAILURE() << "no error";
        } catch (const LayoutError& e) {
            EXPECT_EQ(e.fault(), c.fault) << e.what();
            EXPECT_EQ(e.line(), c.line) << e.what();
            EXPECT_NE(std::string(e.what()).find("line " + std::to_string(c.line + 1)), std::string::npos)
                << e.what();
        }
    }
}

TEST(LayoutFile, HeaderReadsFourLines) {
    const LayoutHeader h = LayoutFile::parseHeader("Name\r\n3\r\n9\r\n4\r\n");
    EXPECT_EQ(h.name, "Name\r");
    EXPECT_EQ(h.layerCount, 3);
    EXPECT_EQ(h.bottomRows, 9);
    EXPECT_EQ(h.bottomColumns, 4);
    // Three lines are one too few even for the header.
    EXPECT_THROW(LayoutFile::parseHeader("Name\n3\n9"), LayoutError);
    EXPECT_THROW(LayoutFile::parseHeader("Name\n3\nnine\n4"), LayoutError);
}

TEST(LayoutFile, TextHasNoNulBytes) {
    EXPECT_TRUE(LayoutFile::isText("Name\n1\n"));
    // The length is passed because a view built from the bare literal would end at the NUL.
    EXPECT_FALSE(LayoutFile::isText(std::string_view("Na\0me", 5)));
}

} // namespace
