// OsaString and OsaSharedString: growth, sharing, appends and the number parser.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Osa/OsaNumberParser.h"
#include "Osa/OsaSharedString.h"
#include "Osa/OsaString.h"

namespace
{

// ASCII view of a wide text, for readable failure messages.
std::string Narrow(const WCHAR* pText)
{
    std::string text;
    for (; *pText != 0; ++pText)
    {
        // Anything outside ASCII becomes a question mark, so the result keeps one char per wide
        // character and its length can be compared with the original.
        text.push_back(*pText < 0x80 ? static_cast<char>(*pText) : '?');
    }
    return text;
}

// One row of the text table: build gets an empty string and changes it, and the result must equal
// expected in text, length and terminator.
struct StringCase
{
    const char* pszName;
    std::function<void(OsaSharedString&)> build;
    std::string expected;
};

TEST(OsaSharedStringTest, BuildsTheExpectedTexts)
{
    // Doubling this twice goes from 25 to 50 to 100 characters, which forces the buffer to be
    // replaced while it is also the source of the append.
    const std::string s25(25, 'x');
    const StringCase cases[] = {
        {"empty construction", [](OsaSharedString&) {}, ""},
        {"from 8-bit text", [](OsaSharedString& s) { s = OsaSharedString("Drivers"); }, "Drivers"},
        {"append 8-bit", [](OsaSharedString& s) { s.Append("\\Parameters"); }, "\\Parameters"},
        {"append wide", [](OsaSharedString& s) { s.Append(u"ZOR"); }, "ZOR"},
        {"append counted wide", [](OsaSharedString& s) { s.Append(u"ZORDRV", 3); }, "ZOR"},
        {"append number 0", [](OsaSharedString& s) { s.AppendNumber(0); }, "0"},
        {"append number max", [](OsaSharedString& s) { s.AppendNumber(4294967295u); }, "4294967295"},
        {"number after text",
         [](OsaSharedString& s)
         {
             s.Append("Bus");
             s.AppendNumber(15);
         },
         "Bus15"},
        {"self-append doubles",
         [](OsaSharedString& s)
         {
             s.Append("ab");
             s.Append(s);
         },
         "abab"},
        {"self-append of the buffer",
         [](OsaSharedString& s)
         {
             s.Append("xyz");
             // The argument points into the string's own buffer, so the source has to outlive any
             // reallocation, and its length must be fixed before the terminator is overwritten.
             s.Append(s.GetBuffer());
         },
         "xyzxyz"},
        {"self-append while shared",
         [](OsaSharedString& s)
         {
             s.Append("ab");
             // With a second holder the append must first split off its own buffer, while its
             // source is still the shared one.
             OsaSharedString copy(s);
             s.Append(s);
         },
         "abab"},
        {"self-append across growth",
         [&s25](OsaSharedString& s)
         {
             s.Append(s25.c_str());
             s.Append(s);
             s.Append(s);
         },
         std::string(100, 'x')},
        {"assign replaces",
         [](OsaSharedString& s)
         {
             s.Append("old");
             s.Assign(u"new");
         },
         "new"},
        {"assign its own text",
         [](OsaSharedString& s)
         {
             s.Append("self");
             // Source and destination are the same characters; clearing the target before copying
             // would leave an empty string.
             s.Assign(s.GetBuffer());
         },
         "self"},
        {"assign empty",
         [](OsaSharedString& s)
         {
             s.Append("old");
             s.Assign(u"");
         },
         ""},
        {"widening keeps ASCII", [](OsaSharedString& s) { s.Append("\x7e"); }, "~"},
    };
    for (const StringCase& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        OsaSharedString s;
        c.build(s);
        EXPECT_EQ(Narrow(s.GetBuffer()), c.expected);
        EXPECT_EQ(s.GetLength(), c.expected.size());
        // The terminator is checked at the reported length, since the comparison above stops at
        // the first zero wherever it stands.
        EXPECT_EQ(s.GetBuffer()[s.GetLength()], 0);
    }
}

TEST(OsaSharedStringTest, WidensHighBytesBySignExtension)
{
    // Each byte is widened as a signed char: 0x80 is -128 and becomes 0xFF80, and 0xFF is -1 and
    // becomes 0xFFFF. Only bytes below 0x80 keep their value.
    OsaSharedString s("\x80\xff");
    ASSERT_EQ(s.GetLength(), 2u);
    EXPECT_EQ(s.GetBuffer()[0], 0xFF80);
    EXPECT_EQ(s.GetBuffer()[1], 0xFFFF);
}

TEST(OsaSharedStringTest, CopyOnWriteKeepsCopiesIndependent)
{
    OsaSharedString original("Key");
    OsaSharedString copy(original);
    EXPECT_TRUE(copy.SharesWith(original));
    EXPECT_EQ(copy.GetBuffer(), original.GetBuffer());

    // The first change to a sharing string gives it a buffer of its own; the original keeps the
    // old one.
    copy.Append("\\Sub");
    EXPECT_FALSE(copy.SharesWith(original));
    EXPECT_EQ(Narrow(original.GetBuffer()), "Key");
    EXPECT_EQ(Narrow(copy.GetBuffer()), "Key\\Sub");

    OsaSharedString assigned;
    assigned = original;
    // The other direction: here the source of the assignment changes, and the string assigned from
    // it must keep its text.
    original.AppendNumber(7);
    EXPECT_EQ(Narrow(assigned.GetBuffer()), "Key");
    EXPECT_EQ(Narrow(original.GetBuffer()), "Key7");
}

TEST(OsaSharedStringTest, LastHolderKeepsTheTextAlive)
{
    // Allocated on the heap so that the first holder can end before the second. The text belongs
    // to whichever holders remain, not to the string that created it.
    OsaSharedString* pFirst = new OsaSharedString("shared");
    OsaSharedString second(*pFirst);
    delete pFirst;
    EXPECT_EQ(Narrow(second.GetBuffer()), "shared");
    second.Append("!");
    EXPECT_EQ(Narrow(second.GetBuffer()), "shared!");
}

TEST(OsaStringTest, EmptyGrowsFrom40To100BytesAfter25Characters)
{
    // The constructor counts characters and GetCapacity counts bytes, so 20 gives 40. 25
    // characters and a terminator need 52 bytes, and the buffer grows to 100, twice the 50 bytes
    // of text.
    OsaString s(20);
    EXPECT_EQ(s.GetCapacity(), 40u);
    EXPECT_TRUE(s.Append(std::string(25, 'a').c_str()));
    EXPECT_EQ(s.GetCapacity(), 100u);
    EXPECT_EQ(s.GetLength(), 25u);
}

TEST(OsaStringTest, ConstructionGivesRoomForTwiceTheText)
{
    // 5 characters are 10 bytes, doubled to 20. The counted text below uses only 3 of its 8
    // characters: 6 bytes, doubled to 12.
    OsaString fromNarrow("abcde");
    EXPECT_EQ(fromNarrow.GetCapacity(), 20u);
    OsaString fromWide(u"abcdefgh", 3);
    EXPECT_EQ(fromWide.GetCapacity(), 12u);
    EXPECT_EQ(Narrow(fromWide.GetBuffer()), "abc");

    OsaString fromEmpty("");
    // Twice nothing would be 0 bytes, so an empty text needs a minimum that holds the 2-byte
    // terminator.
    EXPECT_GE(fromEmpty.GetCapacity(), 2u);
    EXPECT_EQ(fromEmpty.GetLength(), 0u);
    EXPECT_EQ(fromEmpty.GetBuffer()[0], 0);
}

TEST(OsaStringTest, AssignFromEmptyTextLeavesRoomForTheTerminator)
{
    OsaString target("previous text");
    OsaString empty("");
    ASSERT_TRUE(target.Assign(empty));
    EXPECT_GE(target.GetCapacity(), 2u);
    EXPECT_EQ(target.GetLength(), 0u);
    EXPECT_EQ(target.GetBuffer()[0], 0);
    // The string still works after it.
    EXPECT_TRUE(target.Append("z"));
    EXPECT_EQ(Narrow(target.GetBuffer()), "z");
}

TEST(OsaStringTest, AssignKeepsOrReplacesTheBufferByRatio)
{
    OsaString target(10);   // 20 bytes
    OsaString fits("abcd"); // 8 bytes of text: 20 is within 2x..4x
    ASSERT_TRUE(target.Assign(fits));
    EXPECT_EQ(target.GetCapacity(), 20u);
    OsaString tiny("a"); // 2 bytes: 20 is above 4x, reallocated
    // Four times 2 bytes is 8, and 20 exceeds it, so the large buffer is given up for one of twice
    // the text, 4 bytes.
    ASSERT_TRUE(target.Assign(tiny));
    EXPECT_EQ(target.GetCapacity(), 4u);
    EXPECT_EQ(Narrow(target.GetBuffer()), "a");
    // Assigning a string to itself must not release the buffer it is about to read.
    ASSERT_TRUE(target.Assign(target));
    EXPECT_EQ(Narrow(target.GetBuffer()), "a");
}

TEST(OsaStringTest, GrowthPastSixteenBitsFailsAndKeepsTheText)
{
    OsaString s("start");
    const std::string chunk(4000, 'c');
    DWORD nAppended = 0;
    while (s.Append(chunk.c_str()))
    {
        ++nAppended;
        // Ends the loop with a failure if Append never refuses.
        ASSERT_LT(nAppended, 100u);
    }
    // The text stops short of the 16-bit capacity and is still whole and terminated.
    EXPECT_EQ(nAppended, 6u);
    EXPECT_LE(s.GetCapacity(), 0xFFFFu);
    EXPECT_EQ(s.GetLength(), 5 + nAppended * 4000);
    EXPECT_LE((s.GetLength() + 1) * sizeof(WCHAR), s.GetCapacity());
    EXPECT_EQ(s.GetBuffer()[s.GetLength()], 0);
    EXPECT_EQ(s.GetBuffer()[0], u's');
    // 0x10000 is one more than a 16-bit capacity can hold. The refusal must leave the text as it
    // was.
    EXPECT_FALSE(s.Grow(0x10000));
    EXPECT_EQ(s.GetLength(), 5 + nAppended * 4000);
}

TEST(OsaStringTest, GrowToASmallerBufferCutsTheText)
{
    OsaString s("abcdefgh");
    // Grow takes bytes: 8 bytes are 4 characters, one of them the terminator, so 3 letters remain.
    ASSERT_TRUE(s.Grow(8));
    EXPECT_EQ(Narrow(s.GetBuffer()), "abc");
    EXPECT_EQ(s.GetLength(), 3u);
}

struct ParseCase
{
    const char16_t* pszText;
    DWORD nRadix;
    LONG nValue;
    size_t nConsumed; // characters up to the end position
};

TEST(OsaNumberParserTest, ParsesByRadix)
{
    // Parsing skips leading blanks and stops at the first character that is no digit of the radix:
    // 129 in radix 8 reads 12, which is 10, and ends after 2 characters. A sign or an 0x prefix is
    // not understood, so -5 consumes nothing and 0x1F stops after its 0. 4294967295 comes back as
    // -1 because the result is signed. The radices 7, 0 and 36 give 0 and consume only the blanks.
    const ParseCase cases[] = {
        {u"  1A", 16, 26, 4}, {u"\t1a", 16, 26, 3}, {u"ffFF", 16, 0xFFFF, 4}, {u"1G", 16, 1, 1},
        {u"129", 8, 10, 2},   {u"777", 8, 511, 3},  {u"1012", 2, 5, 3},       {u"4294967295", 10, -1, 10},
        {u"12a", 10, 12, 2},  {u"-5", 10, 0, 0},    {u"0x1F", 16, 0, 1},      {u"   ", 10, 0, 3},
        {u"", 16, 0, 0},      {u"  123", 7, 0, 2},  {u"123", 0, 0, 0},        {u"ABC", 36, 0, 0},
    };
    for (const ParseCase& c : cases)
    {
        SCOPED_TRACE(Narrow(c.pszText) + " radix " + std::to_string(c.nRadix));
        const WCHAR* pEnd = nullptr;
        EXPECT_EQ(OsaParseNumber(c.pszText, &pEnd, c.nRadix), c.nValue);
        EXPECT_EQ(static_cast<size_t>(pEnd - c.pszText), c.nConsumed);
    }
    // The end pointer is optional.
    EXPECT_EQ(OsaParseNumber(u"42", nullptr, 10), 42);
}

} // namespace
