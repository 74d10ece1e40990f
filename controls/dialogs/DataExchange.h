#pragma once
// Dialog data exchange: one pass that either loads a dialog's controls from its record or
// saves them back with validation. Every dialog, page and sub-dialog exchanges its values
// through the DDX_ and DDV_ functions below from its DoDataExchange, so that parsing,
// ranges and their messages are the same everywhere.
//
// A failed save shows one message (the class library's number and range texts), puts the
// focus on the offending control and ends the pass: UpdateData returns false and the
// record keeps the values saved before the failure. User-interface thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Win32Types.h"

class QWidget;

class DataExchange {
  public:
    // Thrown by Fail to end a pass; UpdateData catches it.
    struct Failure {};

    DataExchange(QWidget* dialog, bool saveAndValidate);

    bool Saving() const { return saving_; }
    QWidget* Dialog() const { return dialog_; }

    // The dialog's control with that id (searched as GetDlgItem does); it becomes the
    // control a failure puts the focus on. A missing control is a fault of the dialog's
    // own description and throws.
    QWidget* Control(int id);
    template <class T>
    T* ControlAs(int id);

    // The last control named by Control().
    QWidget* LastControl() const { return last_; }

    // Shows the message as a warning, focuses the last control (selecting an edit's text)
    // and ends the pass.
    [[noreturn]] void Fail(const std::wstring& message);

  private:
    QWidget* dialog_;
    bool saving_;
    QWidget* last_ = nullptr;
};

// What a dialog, page or sub-dialog implements to take part.
class DataExchangeHost {
  public:
    virtual ~DataExchangeHost() = default;
    // Loads (false) or saves and validates (true); false when a save failed.
    bool UpdateData(bool saveAndValidate = true);
    // Whether a load (UpdateData(false)) of any dialog runs on this thread: what its
    // controls report meanwhile is the record's own values coming in, not a change.
    static bool LoadRunning();

  protected:
    virtual void DoDataExchange(DataExchange& dx) = 0;
    // The widget the exchange runs on.
    virtual QWidget* ExchangeWidget() = 0;
};

// The class library's messages, in one place.
std::wstring ParseIntegerMessage();  // "Please enter an integer."
std::wstring ParseNumberMessage();   // "Please enter a number."
std::wstring IntegerRangeMessage(std::int64_t minimum, std::int64_t maximum);
std::wstring NumberRangeMessage(double minimum, double maximum);
std::wstring MaxCharsMessage(int count);

// Numbers in text as the class library reads them: leading blanks and tabs skipped, then
// the whole rest a number (trailing blanks allowed). False for anything else.
bool ParseInteger(const std::wstring& text, std::int64_t& value);
bool ParseNumber(const std::wstring& text, double& value);
// A number as the class library writes one back: up to 15 significant digits ("%.15g").
std::wstring FormatNumber(double value);

// Text of an edit, label, combo box's edit or button.
void DDX_Text(DataExchange& dx, int id, std::wstring& value);
void DDX_Text(DataExchange& dx, int id, int& value);
void DDX_Text(DataExchange& dx, int id, UINT& value);
void DDX_Text(DataExchange& dx, int id, double& value);
// Combo box: its text (loading selects the first item that begins with the string, else
// sets the text), the selected index (-1 none), the selected item's exact text.
void DDX_CBString(DataExchange& dx, int id, std::wstring& value);
void DDX_CBIndex(DataExchange& dx, int id, int& index);
void DDX_CBStringExact(DataExchange& dx, int id, std::wstring& value);
// List box: every item, the current row.
void DDX_LBStrings(DataExchange& dx, int id, std::vector<std::wstring>& items);
void DDX_LBIndex(DataExchange& dx, int id, int& index);
// A path in a text control or a list box of paths: shown in the desktop's form
// (DisplayPath). Saving keeps each path in the form it was kept in while its text still
// reads so, and takes the text as typed otherwise.
void DDX_PathText(DataExchange& dx, int id, std::wstring& path);
void DDX_LBPaths(DataExchange& dx, int id, std::vector<std::wstring>& paths);
// Check box: 0 unchecked, 1 checked, 2 partly.
void DDX_Check(DataExchange& dx, int id, int& state);
void DDX_Check(DataExchange& dx, int id, bool& checked);
// Radio group starting at the button with that id (the buttons of one QButtonGroup, or
// the following radio buttons of the same parent): the checked button's index, -1 none.
void DDX_Radio(DataExchange& dx, int firstId, int& index);
// Slider or spin box position.
void DDX_Slider(DataExchange& dx, int id, int& position);

// Checks of the value just saved: they only act when saving.
void DDV_MinMaxInt(DataExchange& dx, std::int64_t value, std::int64_t minimum, std::int64_t maximum);
void DDV_MinMaxDouble(DataExchange& dx, double value, double minimum, double maximum);
void DDV_MaxChars(DataExchange& dx, const std::wstring& value, int count);

template <class T>
T* DataExchange::ControlAs(int id) {
    return dynamic_cast<T*>(Control(id));
}
