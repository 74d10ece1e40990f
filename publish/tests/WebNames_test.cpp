/*
 * Runs the name and text helpers of web publishing over small inputs and compares the results with
 * exact expected text. The rows of a table stand alone: no file, server or state is shared between
 * them. For longer messages some checks pin a fragment, such as how a refusal starts or how the
 * end of a cut list reads.
 */
#include <gtest/gtest.h>

#include "publish/WebNames.h"
#include "support/StringConvert.h"

// One character gives one underscore and runs are not joined: the space, ampersand and space in
// the Tom & Jerry row become three.
TEST(WebNames, MakeWebNameReplacesEveryCharacterAServerOrPageWouldMisread) {
    const struct {
        const wchar_t* name;
        const wchar_t* web;
    } cases[] = {
        {L"My Show #1.htm", L"My_Show__1.htm"},
        {L"a\tb\"c<d>e[f\\g]h^i`j{k|l}m~n", L"a_b_c_d_e_f_g_h_i_j_k_l_m_n"},
        {L"%$+,/:;=?@", L"__________"},
        {L"it's Tom & Jerry.swf", L"it_s_Tom___Jerry.swf"},
        {L"plain-name_1.2.swf", L"plain-name_1.2.swf"},
        {L"Grüße.htm", L"Grüße.htm"},
        {L"a\nb\r\x7F.htm", L"a_b__.htm"},
    };
    for (const auto& c : cases) EXPECT_EQ(MakeWebName(c.name), c.web) << c.name;
}

TEST(WebNames, NamesThatCannotNameAFileAreRefusedAndShownEscaped) {
    const struct {
        // A wstring because of the row with a NUL inside: built with its length of 3 it keeps the
        // b, where a plain literal would end after the a.
        std::wstring name;
        const wchar_t* shown;  // empty when the name passes
    } cases[] = {
        {L"show.htm", L""},
        {L"...", L""},
        {L".", L"\".\""},
        {L"..", L"\"..\""},
        {L"a\r\nb.htm", L"\"a\\x0D\\x0Ab.htm\""},
        {std::wstring(L"a\0b", 3), L"\"a\\x00b\""},
        {L"a\u2028b", L"\"a\\u2028b\""},
    };
    for (const auto& c : cases) {
        const std::wstring problem = WebFileNameProblem(c.name);
        if (!*c.shown) {
            EXPECT_TRUE(problem.empty()) << problem.size();
            continue;
        }
        // Searching backwards from position 0 can match only at the start, so the wording after
        // this prefix stays free.
        EXPECT_EQ(problem.rfind(std::wstring(L"The file name ") + c.shown + L" cannot be used", 0), 0u)
            << WideToUtf8(problem);
    }
}

// Names from a server shown in the sync question: on one line, in the order they are stored.
TEST(WebNames, EscapedTextKeepsItsLineAndItsOrder) {
    // Left raw, U+202E would make the photo row display as photoexe.jpg and hide its real ending.
    // Hebrew letters are ordinary text and pass.
    const struct {
        std::wstring text;
        const wchar_t* shown;
    } cases[] = {
        {L"Grüße/a b.jpg", L"Grüße/a b.jpg"},
        {L"x\r\n\x1B[2J", L"x\\x0D\\x0A\\x1B[2J"},
        {L"photo\u202Egpj.exe", L"photo\\u202Egpj.exe"},
        {L"\u200E\u200F\u061C\u202A\u202B\u202C\u202D\u2066\u2067\u2068\u2069",
         L"\\u200E\\u200F\\u061C\\u202A\\u202B\\u202C\\u202D\\u2066\\u2067\\u2068\\u2069"},
        {L"\u05E9\u05DC\u05D5\u05DD.jpg", L"\u05E9\u05DC\u05D5\u05DD.jpg"},
    };
    for (const auto& c : cases) EXPECT_EQ(EscapeControlCharacters(c.text), c.shown) << WideToUtf8(c.shown);
}

TEST(WebNames, NormalizeSeparatorsTrimsAndJoinsRunsOfSeparators) {
    const struct {
        const wchar_t* text;
        // Both kinds of slash are read as separators and come out as this one. Spaces go when they
        // touch a separator or an end, but the two inside "a  b" stay.
        wchar_t separator;
        // When false, a leading run shrinks to one separator instead of vanishing.
        bool trimLeading;
        const wchar_t* result;
    } cases[] = {
        {L"  / pics \\ 2006 / ", L'/', true, L"pics/2006"},
        {L"a  b", L'/', true, L"a  b"},
        {L"\\\\server\\share\\", L'\\', false, L"\\server\\share"},
        {L"/srv/www/", L'\\', false, L"\\srv\\www"},
        // Separators and spaces mixed at the ends go as a whole.
        {L" /x", L'/', true, L"x"},
        {L"x/ ", L'/', true, L"x"},
        {L" \\\\srv\\ ", L'\\', false, L"\\srv"},
        {L"", L'/', true, L""},
        {L" // ", L'/', true, L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NormalizeSeparators(c.text, c.separator, c.trimLeading), c.result) << c.text;
}

TEST(WebNames, OverwriteQuestionListsTwentyTwoNamesAndCountsTheRest) {
    EXPECT_EQ(FormatOverwriteQuestion(L"Files exist", {}), L"");
    EXPECT_EQ(FormatOverwriteQuestion(L"Files exist", {L"a", L"b"}), L"Files exist\n\na\nb\n\nOverwrite?");
    std::vector<std::wstring> names;
    for (int i = 1; i <= 25; ++i) names.push_back(L"f" + std::to_wstring(i));
    const std::wstring text = FormatOverwriteQuestion(L"M", names);
    EXPECT_NE(text.find(L"\nf22\n\t3 more files...\n\n\nOverwrite?"), std::wstring::npos) << text;
    EXPECT_EQ(text.find(L"f23"), std::wstring::npos);
    // One name past the limit of 22, for the singular "file".
    names.resize(23);
    EXPECT_NE(FormatOverwriteQuestion(L"M", names).find(L"\nf22\n\t1 more file...\n"), std::wstring::npos);
}
