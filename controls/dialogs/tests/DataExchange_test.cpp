/*
 * Checks how values move between a record and a dialog's controls in both directions. RecordDialog
 * lists its fields once in DoDataExchange, and UpdateData runs that list, with false filling the
 * controls from the record and true reading them back. The later tests leave the dialog class
 * aside: they call the number parsers directly, then drive the list, combo and radio exchanges
 * with a hand-made DataExchange for each direction.
 */
#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>

#include "controls/ControlId.h"
#include "controls/dialogs/DataExchange.h"
#include "controls/dialogs/DialogControls.h"
#include "controls/tests/BoxRecorder.h"
#include "platform/msgbox/MessageBoxHook.h"

namespace {

struct Record {
    int count = 5;
    double seconds = 1.5;
    std::wstring name = L"Show";
};

// A dialog whose values are one record: an integer from 1 to 99, a number and a name.
class RecordDialog : public QWidget, public DataExchangeHost {
  public:
    explicit RecordDialog(Record& record) : record_(record) {
        count = AddEdit(this, 1001);
        seconds = AddEdit(this, 1002);
        name = AddEdit(this, 1003);
    }
    QLineEdit* count;
    QLineEdit* seconds;
    QLineEdit* name;

  protected:
    // The order matters: the range check directly follows the exchange of count and comes before
    // seconds. With 100 and 2 typed, count becomes 100, the check fails, and seconds still holds
    // 1.5.
    void DoDataExchange(DataExchange& dx) override {
        DDX_Text(dx, 1003, record_.name);
        DDX_Text(dx, 1001, record_.count);
        DDV_MinMaxInt(dx, record_.count, 1, 99);
        DDX_Text(dx, 1002, record_.seconds);
    }
    QWidget* ExchangeWidget() override { return this; }

  private:
    Record& record_;
};

}  // namespace

TEST(DataExchange, LoadsAndSavesTheRecord) {
    Record record;
    RecordDialog dialog(record);
    ASSERT_TRUE(dialog.UpdateData(false));
    EXPECT_EQ(dialog.count->text(), QStringLiteral("5"));
    EXPECT_EQ(dialog.seconds->text(), QStringLiteral("1.5"));
    dialog.count->setText(QStringLiteral("  42 "));
    dialog.seconds->setText(QStringLiteral("\t2.25"));
    dialog.name->setText(QStringLiteral("Holiday"));
    ASSERT_TRUE(dialog.UpdateData(true));
    EXPECT_EQ(record.count, 42);
    EXPECT_EQ(record.seconds, 2.25);
    EXPECT_EQ(record.name, L"Holiday");
}

TEST(DataExchange, BadInputShowsOneMessageAndKeepsTheOldValue) {
    struct Case {
        QString count, seconds;
        std::wstring message;
        int expectedCount;
        double expectedSeconds;
    } cases[] = {
        {"100", "2", L"Please enter an integer between 1 and 99.", 100, 1.5},
        {"abc", "2", L"Please enter an integer.", 5, 1.5},
        {"7", "1.2x", L"Please enter a number.", 7, 1.5},
        {"", "2", L"Please enter an integer.", 5, 1.5},
    };
    for (const Case& c : cases) {
        Record record;
        RecordDialog dialog(record);
        dialog.UpdateData(false);
        dialog.count->setText(c.count);
        dialog.seconds->setText(c.seconds);
        // Made before the save so that it catches the message, and made anew for each case, so the
        // count of one below covers this case alone.
        BoxRecorder boxes;
        EXPECT_FALSE(dialog.UpdateData(true)) << c.count.toStdString();
        ASSERT_EQ(boxes.texts.size(), 1u);
        EXPECT_EQ(boxes.texts[0], c.message);
        // The range check comes after the value was taken, as in every exchange.
        EXPECT_EQ(record.count, c.expectedCount);
        EXPECT_EQ(record.seconds, c.expectedSeconds);
    }
}

TEST(DataExchange, NumbersParseAsTheClassLibraryReadsThem) {
    struct Case {
        std::wstring text;
        bool integer;
        bool number;
    } cases[] = {
        {L"12", true, true},   {L" \t-3 ", true, true}, {L"1e3", false, true}, {L"0x10", false, true},
        {L"", false, false},   {L"4 5", false, false},  {L"nan", false, false}, {L"99999999999999999999", false, true},
    };
    for (const Case& c : cases) {
        // The row of nines exceeds the largest 64-bit integer, about 9.2e18, so that text fails as
        // an integer while a double still holds it.
        std::int64_t i = 0;
        double d = 0;
        EXPECT_EQ(ParseInteger(c.text, i), c.integer) << std::string(c.text.begin(), c.text.end());
        EXPECT_EQ(ParseNumber(c.text, d), c.number) << std::string(c.text.begin(), c.text.end());
    }
}

TEST(DataExchange, ListsCombosAndRadios) {
    QWidget dialog;
    auto* list = new QListWidget(&dialog);
    AddCombo(&dialog, 1010)->addItems({"Fast", "Medium", "Slow"});
    auto* group = new QButtonGroup(&dialog);
    AddRadio(&dialog, 1020, L"Left", group);
    AddRadio(&dialog, 1021, L"Centre", group);
    AddRadio(&dialog, 1022, L"Right", group);
    SetLabelFor(AddLabel(&dialog, -1, L"&Files:"), list);
    SetControlId(list, 1030);

    DataExchange load(&dialog, false);
    std::vector<std::wstring> items{L"a", L"b", L"c"};
    DDX_LBStrings(load, 1030, items);
    list->setCurrentRow(2);
    // Row 2 was selected of three items; with one item left the last valid row is 0, and with none
    // there is no selection, which Qt reports as -1.
    items = {L"x"};
    DDX_LBStrings(load, 1030, items);
    EXPECT_EQ(list->currentRow(), 0);  // a selection past the end moves to the last item
    items.clear();
    DDX_LBStrings(load, 1030, items);
    EXPECT_EQ(list->currentRow(), -1);
    EXPECT_EQ(list->accessibleName(), QStringLiteral("Files:"));

    // The beginning of an item's text is enough to select it: Med picks Medium, which the save
    // below reads back as index 1.
    std::wstring speed = L"Med";
    DDX_CBString(load, 1010, speed);
    int radio = 2;
    DDX_Radio(load, 1020, radio);

    DataExchange save(&dialog, true);
    int index = -1;
    DDX_CBIndex(save, 1010, index);
    EXPECT_EQ(index, 1);
    // Overwritten so that the 2 expected below can only come from the buttons. The group is named
    // by its first id, 1020, and the value counts from there, so 2 is the button with id 1022.
    radio = -1;
    DDX_Radio(save, 1020, radio);
    EXPECT_EQ(radio, 2);
}
