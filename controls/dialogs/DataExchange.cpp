/*
 * Moves values between a dialog's controls and its record in either direction. UpdateData makes a
 * DataExchange that knows the direction, and the host's DoDataExchange hands it to a series of
 * DDX_ and DDV_ calls. A DDX_ function looks its control up through Control, which also remembers
 * it, so a DDV_ check must come right after the DDX_ of its value for Fail to focus the right
 * control. Fail ends the pass by throwing Failure, which UpdateData turns into false. A per-thread
 * count of running loads lets change handlers tell loaded values from the user's.
 */
#include "controls/dialogs/DataExchange.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cwchar>

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTextEdit>

#include "controls/ControlId.h"
#include "platform/msgbox/MessageBoxHook.h"
#include "support/Exceptions.h"
#include "support/PathName.h"

DataExchange::DataExchange(QWidget* dialog, bool saveAndValidate)
    : dialog_(dialog), saving_(saveAndValidate) {}

QWidget* DataExchange::Control(int id) {
    QWidget* control = GetDlgItem(dialog_, id);
    if (!control)
        throw verbose_exception(L"Dialog control " + std::to_wstring(id) + L" does not exist",
                                __FUNCTION__, __FILE__, __LINE__);
    // Set only once the control is found, so last_ never becomes null again after the first
    // successful lookup.
    last_ = control;
    return control;
}

void DataExchange::Fail(const std::wstring& message) {
    ShowMessageBox(message, MB_OK | MB_ICONWARNING);
    // The focus is set after the message box has closed, as the box takes the focus while it is
    // open. With the text selected, the next typing replaces the rejected entry.
    if (last_) {
        last_->setFocus(Qt::OtherFocusReason);
        if (auto* edit = qobject_cast<QLineEdit*>(last_)) edit->selectAll();
        if (auto* combo = qobject_cast<QComboBox*>(last_); combo && combo->lineEdit())
            combo->lineEdit()->selectAll();
    }
    throw Failure{};
}

namespace {
// A count and not a flag, since one load may start another: a sub-dialog that loads during its
// dialog's load takes it from 1 to 2 and back to 1, and LoadRunning stays true until the outer
// load ends.
thread_local int loadsRunning = 0;
}  // namespace

bool DataExchangeHost::LoadRunning() {
    return loadsRunning > 0;
}

bool DataExchangeHost::UpdateData(bool saveAndValidate) {
    DataExchange dx(ExchangeWidget(), saveAndValidate);
    // The destructor takes the count back even when DoDataExchange throws something the catch
    // below lets through, such as Control's exception for a missing control. A save adds false,
    // which is 0.
    struct LoadScope {
        bool load;
        explicit LoadScope(bool isLoad) : load(isLoad) { loadsRunning += load; }
        ~LoadScope() { loadsRunning -= load; }
    } scope(!saveAndValidate);
    try {
        DoDataExchange(dx);
        return true;
    } catch (const DataExchange::Failure&) {
        return false;
    }
}

namespace {

const wchar_t* SkipBlanks(const wchar_t* p) {
    while (*p == L' ' || *p == L'\t') ++p;
    return p;
}

bool OnlyBlanksLeft(const wchar_t* p) { return *SkipBlanks(p) == 0; }

QString ToQ(const std::wstring& s) { return QString::fromStdWString(s); }
std::wstring FromQ(const QString& s) { return s.toStdWString(); }

// The first cast that fits decides where the text comes from; a widget of none of these types
// gives its window title.
std::wstring TextOf(QWidget* control) {
    if (auto* edit = qobject_cast<QLineEdit*>(control)) return FromQ(edit->text());
    if (auto* plain = qobject_cast<QPlainTextEdit*>(control)) return FromQ(plain->toPlainText());
    if (auto* rich = qobject_cast<QTextEdit*>(control)) return FromQ(rich->toPlainText());
    if (auto* combo = qobject_cast<QComboBox*>(control)) return FromQ(combo->currentText());
    if (auto* label = qobject_cast<QLabel*>(control)) return FromQ(label->text());
    if (auto* button = qobject_cast<QAbstractButton*>(control)) return FromQ(button->text());
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(control)) return FromQ(spin->text());
    return FromQ(control->windowTitle());
}

void SetTextOf(QWidget* control, const std::wstring& text) {
    const QString q = ToQ(text);
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        edit->setText(q);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(control)) {
        plain->setPlainText(q);
    } else if (auto* rich = qobject_cast<QTextEdit*>(control)) {
        rich->setPlainText(q);
    } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
        // A list that cannot be edited can only show one of its items: findText returns -1 for a
        // text it lacks, which clears the selection.
        if (combo->isEditable()) combo->setEditText(q);
        else combo->setCurrentIndex(combo->findText(q, Qt::MatchExactly));
    } else if (auto* label = qobject_cast<QLabel*>(control)) {
        label->setText(q);
    } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        button->setText(q);
    } else {
        control->setWindowTitle(q);
    }
}

template <class Int>
void ExchangeInteger(DataExchange& dx, int id, Int& value, std::int64_t minimum, std::int64_t maximum) {
    QWidget* control = dx.Control(id);
    if (!dx.Saving()) {
        SetTextOf(control, std::to_wstring(value));
        return;
    }
    // Parsed in 64 bits so that a number too large for Int is caught before the cast could wrap
    // it. For UINT, "-1" parses to -1, lies below the minimum 0 and fails with the same message as
    // "abc". Fail does not return, so value then keeps what it had.
    std::int64_t parsed = 0;
    if (!ParseInteger(TextOf(control), parsed) || parsed < minimum || parsed > maximum)
        dx.Fail(ParseIntegerMessage());
    value = static_cast<Int>(parsed);
}

// Buttons of the radio group that starts at `first`, in order.
std::vector<QAbstractButton*> RadioGroup(QAbstractButton* first) {
    if (QButtonGroup* group = first->group()) {
        // In the order they were added to the group, which therefore fixes the index that
        // DDX_Radio stores.
        QList<QAbstractButton*> buttons = group->buttons();
        return {buttons.begin(), buttons.end()};
    }
    // Without a group: the radio buttons from it on among its parent's children, which
    // Qt already makes exclusive of each other.
    std::vector<QAbstractButton*> buttons;
    // Radio buttons before `first` belong to an earlier choice and are skipped; other kinds of
    // children in between do not end the group.
    bool started = false;
    for (QObject* child : first->parent()->children()) {
        if (child == first) started = true;
        if (auto* radio = qobject_cast<QRadioButton*>(child); started && radio) buttons.push_back(radio);
    }
    return buttons;
}

}  // namespace

std::wstring ParseIntegerMessage() { return L"Please enter an integer."; }
std::wstring ParseNumberMessage() { return L"Please enter a number."; }

std::wstring IntegerRangeMessage(std::int64_t minimum, std::int64_t maximum) {
    return L"Please enter an integer between " + std::to_wstring(minimum) + L" and " +
           std::to_wstring(maximum) + L".";
}

// The limits go through FormatNumber so that they read as numbers do in the controls: 0.5 appears
// as "0.5", where std::to_wstring would give "0.500000".
std::wstring NumberRangeMessage(double minimum, double maximum) {
    return L"Please enter a number between " + FormatNumber(minimum) + L" and " +
           FormatNumber(maximum) + L".";
}

std::wstring MaxCharsMessage(int count) {
    return L"Please enter no more than " + std::to_wstring(count) + L" characters.";
}

// " 42 " gives 42. "4x" and "1.5" fail because the conversion stops before the end, and a blank
// text fails because it never starts. On failure value is left alone.
bool ParseInteger(const std::wstring& text, std::int64_t& value) {
    const wchar_t* start = SkipBlanks(text.c_str());
    wchar_t* end = nullptr;
    // wcstoll sets errno on overflow but does not clear it on success, so an old ERANGE would
    // reject a good number.
    errno = 0;
    const long long parsed = std::wcstoll(start, &end, 10);
    if (end == start || errno == ERANGE || !OnlyBlanksLeft(end)) return false;
    value = parsed;
    return true;
}

bool ParseNumber(const std::wstring& text, double& value) {
    const wchar_t* start = SkipBlanks(text.c_str());
    wchar_t* end = nullptr;
    const double parsed = std::wcstod(start, &end);
    // The finite check rejects "inf", "nan" and overflows such as "1e999". A NaN would otherwise
    // pass DDV_MinMaxDouble, as it compares neither below the minimum nor above the maximum.
    if (end == start || !OnlyBlanksLeft(end) || !std::isfinite(parsed)) return false;
    value = parsed;
    return true;
}

// 0.1 gives "0.1" and 1e20 gives "1e+20". Digits past the fifteenth are dropped, so a value that
// needs more comes back slightly changed after a load and a save. The decimal point follows the C
// locale, as it does in ParseNumber.
std::wstring FormatNumber(double value) {
    char buffer[64];
    const int length = std::snprintf(buffer, sizeof buffer, "%.15g", value);
    // snprintf returns a negative length on an error, which becomes an empty string here.
    return std::wstring(buffer, buffer + std::max(length, 0));
}

void DDX_Text(DataExchange& dx, int id, std::wstring& value) {
    QWidget* control = dx.Control(id);
    if (dx.Saving()) value = TextOf(control);
    else SetTextOf(control, value);
}

void DDX_Text(DataExchange& dx, int id, int& value) {
    ExchangeInteger(dx, id, value, INT32_MIN, INT32_MAX);
}

void DDX_Text(DataExchange& dx, int id, UINT& value) {
    ExchangeInteger(dx, id, value, 0, UINT32_MAX);
}

void DDX_Text(DataExchange& dx, int id, double& value) {
    QWidget* control = dx.Control(id);
    if (!dx.Saving()) {
        SetTextOf(control, FormatNumber(value));
        return;
    }
    double parsed = 0;
    if (!ParseNumber(TextOf(control), parsed)) dx.Fail(ParseNumberMessage());
    value = parsed;
}

// A control that is not a combo box is exchanged as plain text.
void DDX_CBString(DataExchange& dx, int id, std::wstring& value) {
    QWidget* control = dx.Control(id);
    auto* combo = qobject_cast<QComboBox*>(control);
    if (!combo) return DDX_Text(dx, id, value);
    if (dx.Saving()) {
        value = FromQ(combo->currentText());
        return;
    }
    // The match ignores case and takes the first hit: with the items "Arial Black" and "Arial",
    // the value "arial" selects "Arial Black". Without a hit, a list that cannot be edited keeps
    // its current selection, unlike in SetTextOf.
    const int found = combo->findText(ToQ(value), Qt::MatchStartsWith);
    if (found >= 0) combo->setCurrentIndex(found);
    else if (combo->isEditable()) combo->setEditText(ToQ(value));
}

void DDX_CBStringExact(DataExchange& dx, int id, std::wstring& value) {
    auto* combo = qobject_cast<QComboBox*>(dx.Control(id));
    if (!combo) return;
    if (dx.Saving()) {
        value = FromQ(combo->currentText());
        return;
    }
    // MatchFixedString compares the whole text but ignores case, so "arial" selects "Arial" and
    // passes over "Arial Black". A later save then stores the item's spelling.
    const int found = combo->findText(ToQ(value), Qt::MatchFixedString);
    if (found >= 0) combo->setCurrentIndex(found);
    else if (combo->isEditable()) combo->setEditText(ToQ(value));
}

void DDX_CBIndex(DataExchange& dx, int id, int& index) {
    auto* combo = qobject_cast<QComboBox*>(dx.Control(id));
    if (!combo) return;
    // An index outside the list, as when the record was made with more items, loads as no
    // selection; saving then stores -1.
    if (dx.Saving()) index = combo->currentIndex();
    else combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
}

void DDX_LBStrings(DataExchange& dx, int id, std::vector<std::wstring>& items) {
    auto* list = qobject_cast<QListWidget*>(dx.Control(id));
    if (!list) return;
    if (dx.Saving()) {
        items.clear();
        for (int i = 0; i < list->count(); ++i) items.push_back(FromQ(list->item(i)->text()));
        return;
    }
    // Clearing and refilling would otherwise report row changes for a half-filled list. The
    // blocker holds to the end of the function, so restoring the row is not reported either.
    const QSignalBlocker quiet(list);
    const int selected = list->currentRow();
    list->clear();
    for (const std::wstring& item : items) list->addItem(ToQ(item));
    // The selection is kept by row, not by text: row 5 becomes row 2 when only three items are
    // left. No selection stays none.
    if (selected >= 0 && list->count() > 0) list->setCurrentRow(std::min(selected, list->count() - 1));
}

void DDX_PathText(DataExchange& dx, int id, std::wstring& path) {
    QWidget* control = dx.Control(id);
    if (!dx.Saving()) {
        SetTextOf(control, DisplayPath(path));
        return;
    }
    const std::wstring text = TextOf(control);
    // The record's path is replaced only when the text no longer matches its displayed form.
    // Storing the text each time would turn an untouched path into its display form.
    if (text != DisplayPath(path)) path = text;
}

void DDX_LBPaths(DataExchange& dx, int id, std::vector<std::wstring>& paths) {
    auto* list = qobject_cast<QListWidget*>(dx.Control(id));
    if (!list) return;
    if (dx.Saving()) {
        paths.clear();
        for (int i = 0; i < list->count(); ++i) {
            const QListWidgetItem* item = list->item(i);
            const QString kept = item->data(Qt::UserRole).toString();
            const std::wstring text = FromQ(item->text());
            // The item's own path from UserRole is kept while its displayed form still equals the
            // item's text. An item added without that data, or one whose text was changed, gives
            // its text instead.
            paths.push_back(!kept.isNull() && DisplayPath(FromQ(kept)) == text ? FromQ(kept) : text);
        }
        return;
    }
    const QSignalBlocker quiet(list);
    const int selected = list->currentRow();
    list->clear();
    for (const std::wstring& path : paths) {
        auto* item = new QListWidgetItem(ToQ(DisplayPath(path)), list);
        // The undisplayed path travels with its item, so the save above finds it even after items
        // were moved or removed.
        item->setData(Qt::UserRole, ToQ(path));
    }
    if (selected >= 0 && list->count() > 0) list->setCurrentRow(std::min(selected, list->count() - 1));
}

void DDX_LBIndex(DataExchange& dx, int id, int& index) {
    auto* list = qobject_cast<QListWidget*>(dx.Control(id));
    if (!list) return;
    // As in DDX_CBIndex, a row outside the list loads as none, so the items must be filled in
    // before this call.
    if (dx.Saving()) index = list->currentRow();
    else list->setCurrentRow(index >= 0 && index < list->count() ? index : -1);
}

void DDX_Check(DataExchange& dx, int id, int& state) {
    auto* button = qobject_cast<QAbstractButton*>(dx.Control(id));
    if (!button) return;
    auto* box = qobject_cast<QCheckBox*>(button);
    if (dx.Saving()) {
        // isChecked is also true for a partly checked box, so that state has to be tested first.
        state = box ? (box->checkState() == Qt::PartiallyChecked ? 2 : box->isChecked() ? 1 : 0)
                    : (button->isChecked() ? 1 : 0);
        return;
    }
    // Only a QCheckBox can show the third state; another button shows 2 as checked.
    if (box && state == 2) {
        box->setTristate(true);
        box->setCheckState(Qt::PartiallyChecked);
    } else {
        button->setChecked(state != 0);
    }
}

void DDX_Check(DataExchange& dx, int id, bool& checked) {
    int state = checked ? 1 : 0;
    DDX_Check(dx, id, state);
    // A partly checked box comes back as 2 and so counts as true. When loading, checked is not
    // written.
    if (dx.Saving()) checked = state != 0;
}

void DDX_Radio(DataExchange& dx, int firstId, int& index) {
    auto* first = qobject_cast<QAbstractButton*>(dx.Control(firstId));
    if (!first) return;
    const std::vector<QAbstractButton*> buttons = RadioGroup(first);
    if (dx.Saving()) {
        // Stays -1 when no button is checked.
        index = -1;
        for (std::size_t i = 0; i < buttons.size(); ++i)
            if (buttons[i]->isChecked()) index = static_cast<int>(i);
        return;
    }
    // Every button is set, not just the chosen one, so that index -1 or one past the end can clear
    // the group. Going from button 2 to 1, both are checked until the loop reaches 2. The toggled
    // signals sent on the way fall within the load, so OnCheckChanged ignores them.
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        // Unchecking needs the group's exclusivity off for a moment.
        QButtonGroup* group = buttons[i]->group();
        const bool exclusive = group ? group->exclusive() : buttons[i]->autoExclusive();
        if (group) group->setExclusive(false);
        else buttons[i]->setAutoExclusive(false);
        buttons[i]->setChecked(static_cast<int>(i) == index);
        if (group) group->setExclusive(exclusive);
        else buttons[i]->setAutoExclusive(exclusive);
    }
}

// Both kinds of widget clamp to their range: a position of 150 in a range of 0 to 100 loads as
// 100, and the next save stores 100. Set the range before loading.
void DDX_Slider(DataExchange& dx, int id, int& position) {
    QWidget* control = dx.Control(id);
    if (auto* slider = qobject_cast<QAbstractSlider*>(control)) {
        if (dx.Saving()) position = slider->value();
        else slider->setValue(position);
    } else if (auto* spin = qobject_cast<QSpinBox*>(control)) {
        if (dx.Saving()) position = spin->value();
        else spin->setValue(position);
    }
}

// Both limits are allowed values. The value is already in the record when the check fails, as the
// DDX_ call before it has stored it.
void DDV_MinMaxInt(DataExchange& dx, std::int64_t value, std::int64_t minimum, std::int64_t maximum) {
    if (dx.Saving() && (value < minimum || value > maximum)) dx.Fail(IntegerRangeMessage(minimum, maximum));
}

void DDV_MinMaxDouble(DataExchange& dx, double value, double minimum, double maximum) {
    if (dx.Saving() && (value < minimum || value > maximum)) dx.Fail(NumberRangeMessage(minimum, maximum));
}

void DDV_MaxChars(DataExchange& dx, const std::wstring& value, int count) {
    if (dx.Saving() && static_cast<int>(value.size()) > count) dx.Fail(MaxCharsMessage(count));
}
