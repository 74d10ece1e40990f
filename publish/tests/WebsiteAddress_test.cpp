/*
 * Checks how CheckWebsiteAddress treats typed addresses: accepted as they stand, offered in a
 * corrected form, or refused with an error. A user interface with a preset answer records each
 * question and error text. The table covers result, rewritten address and number of messages, and
 * the last part compares the exact wording.
 */
#include <gtest/gtest.h>

#include "publish/WebsiteTools.h"

namespace {

class AddressUi : public PublishUi {
  public:
    // The answer is fixed for the object's life, so each table row makes its own.
    explicit AddressUi(bool answer) : answer_(answer) {}
    bool AskYesNo(const std::wstring& text) override {
        asked.push_back(text);
        return answer_;
    }
    void ShowErrorText(const std::wstring& text) override { errors.push_back(text); }
    std::vector<std::wstring> asked;
    std::vector<std::wstring> errors;

  private:
    bool answer_;
};

}  // namespace

TEST(CheckWebsiteAddress, HostAndFolderPassAndOtherFormsAreOfferedThatForm) {
    const struct {
        const wchar_t* typed;
        bool yes;
        bool result;
        const wchar_t* after;
        bool asked;
        bool error;
    } cases[] = {
        {L"www.example.com/shows", true, true, L"www.example.com/shows", false, false},
        {L"WWW.Example.com", true, true, L"WWW.Example.com", false, false},
        {L"host:2121/a/b", true, true, L"host:2121/a/b", false, false},
        {L"http://www.example.com/shows/", true, true, L"www.example.com/shows", true, false},
        {L"ftp://www.example.com/shows?x=1", false, false, L"ftp://www.example.com/shows?x=1", true, false},
        {L"", true, false, L"", false, true},
        {L"_host", true, false, L"_host", false, true},
        {L"host_/x", true, false, L"host_/x", false, true},
        {L"ho st.com", true, false, L"ho st.com", false, true},
    };
    for (const auto& c : cases) {
        AddressUi ui(c.yes);
        std::wstring address = c.typed;
        EXPECT_EQ(CheckWebsiteAddress(address, ui), c.result) << c.typed;
        EXPECT_EQ(address, c.after) << c.typed;
        EXPECT_EQ(ui.asked.size(), c.asked ? 1u : 0u) << c.typed;
        EXPECT_EQ(ui.errors.size(), c.error ? 1u : 0u) << c.typed;
    }
    // One object serves both calls below: the first fills only asked, the second only errors.
    AddressUi ui(true);
    std::wstring address = L"http://a.b/c";
    CheckWebsiteAddress(address, ui);
    EXPECT_EQ(ui.asked[0], L"The address http://a.b/c is not formatted correctly.\n\nChange the address to a.b/c?");
    address = L"-";
    CheckWebsiteAddress(address, ui);
    EXPECT_EQ(ui.errors[0],
              L"The address - is not formatted correctly.The host address may contain only the characters 'a-z', "
              L"'0-9', '.' and '_'\nand may not begin or end with '_'.\n\nPlease correct the address and try again.");
}
