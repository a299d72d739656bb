#include "textcodec.h"

#include <gtest/gtest.h>

namespace {

// 中文名称 in both encodings.
const std::string kUtf8Name = "\xE4\xB8\xAD\xE6\x96\x87\xE5\x90\x8D\xE7\xA7\xB0";
const std::string kGbkName = "\xD6\xD0\xCE\xC4\xC3\xFB\xB3\xC6";

TEST(TextCodec, convertsChineseBothWays)
{
    std::string text = kGbkName;
    AnsiToUtf8(text);
    EXPECT_EQ(text, kUtf8Name);
    Utf8ToAnsi(text);
    EXPECT_EQ(text, kGbkName);
}

TEST(TextCodec, leavesAsciiAlone)
{
    std::string text = "Camera 1";
    AnsiToUtf8(text);
    EXPECT_EQ(text, "Camera 1");
    Utf8ToAnsi(text);
    EXPECT_EQ(text, "Camera 1");
}

TEST(TextCodec, keepsTextWhoseUtf8FormExceeds200Bytes)
{
    // 66 Chinese characters and one letter: 199 bytes in UTF-8, 200 with the
    // terminator; one letter more does not fit.
    std::string fits;
    for (int i = 0; i < 66; ++i)
        fits += "\xD6\xD0";
    fits += "a";
    const std::string tooLong = fits + "b";
    std::string converted = fits;
    AnsiToUtf8(converted);
    EXPECT_EQ(converted.size(), 199u);
    std::string kept = tooLong;
    AnsiToUtf8(kept);
    EXPECT_EQ(kept, tooLong);
}

TEST(TextCodec, keepsTextWhoseGbkFormExceeds100Bytes)
{
    // 49 Chinese characters and one letter: 99 bytes in GBK, 100 with the terminator.
    std::string fits;
    for (int i = 0; i < 49; ++i)
        fits += "\xE4\xB8\xAD";
    fits += "a";
    const std::string tooLong = fits + "b";
    std::string converted = fits;
    Utf8ToAnsi(converted);
    EXPECT_EQ(converted.size(), 99u);
    std::string kept = tooLong;
    Utf8ToAnsi(kept);
    EXPECT_EQ(kept, tooLong);
}

TEST(TextCodec, keepsInvalidInput)
{
    std::string badUtf8 = "a\xFF"
                          "b";
    Utf8ToAnsi(badUtf8);
    EXPECT_EQ(badUtf8, "a\xFF"
                       "b");
    std::string badGbk = "a\x81"; // lead byte without its trail
    AnsiToUtf8(badGbk);
    EXPECT_EQ(badGbk, "a\x81");

    // A failed conversion leaves nothing behind for the next one.
    std::string text = kGbkName;
    AnsiToUtf8(text);
    EXPECT_EQ(text, kUtf8Name);
    Utf8ToAnsi(text);
    EXPECT_EQ(text, kGbkName);
}

TEST(TextCodec, cutsOnlyBetweenCharacters)
{
    EXPECT_EQ(CutText("abcdef", 4), "abcd");
    EXPECT_EQ(CutText("abc", 4), "abc");
    // "a" then two double-byte characters: a cut at 4 would split the second.
    EXPECT_EQ(CutText("a" + kGbkName.substr(0, 4), 4), "a" + kGbkName.substr(0, 2));
    EXPECT_EQ(CutText(kGbkName, 4), kGbkName.substr(0, 4));
}

} // namespace
