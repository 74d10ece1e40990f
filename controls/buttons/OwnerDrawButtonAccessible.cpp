/*
 * Tells Qt's accessibility layer the name, role, state and press action of two button classes. The
 * install function registers Factory with QAccessible; Qt then offers objects to it, and it picks
 * a wrapper by class or returns null for objects it does not know. The wrappers keep only the
 * button pointer and read the button anew on each query, so a changed text, kind or enabled state
 * needs no new interface.
 */
#include "controls/buttons/OwnerDrawButtonAccessible.h"

#include <mutex>

#include <QAccessibleWidget>

#include "controls/buttons/OwnerDrawButton.h"
#include "controls/buttons/SculptButton.h"

namespace {

// Drops a single ampersand, even at the end of the text, and turns a doubled one into one literal
// character: "&Save && E&xit" becomes "Save & Exit".
QString WithoutMnemonics(const QString& text) {
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'&') out += text[i];
        else if (i + 1 < text.size() && text[i + 1] == u'&') out += text[++i];
    }
    return out;
}

class OwnerDrawButtonAccessible : public QAccessibleWidget {
  public:
    explicit OwnerDrawButtonAccessible(COwnerDrawButton* button)
        : QAccessibleWidget(button, QAccessible::Button), button_(button) {}

    // The kind can change after the interface was made.
    QAccessible::Role role() const override { return RoleOf(button_); }

    // For the name, the first non-empty source wins: the explicitly set accessible name, then the
    // caption, then the tool tip. Other kinds of text come from the base class.
    QString text(QAccessible::Text t) const override {
        if (t != QAccessible::Name) return QAccessibleWidget::text(t);
        if (!button_->accessibleName().isEmpty()) return button_->accessibleName();
        if (!button_->text().isEmpty()) return WithoutMnemonics(button_->text());
        return button_->toolTip();
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        if (button_->GetKind() != COwnerDrawButton::Kind::Push) {
            s.checkable = true;
            s.checked = button_->isChecked();
        } else if (button_->isChecked() || button_->isDown()) {
            // Held down by the program (a player's bar shows its paused state so): the
            // pushed look a sighted user sees.
            s.pressed = true;
        }
        return s;
    }

    QStringList actionNames() const override {
        return button_->isEnabled() ? QStringList{pressAction()} : QStringList{};
    }
    void doAction(const QString& name) override {
        // The enabled state is tested again because a client may hold an action list fetched
        // before the button was disabled.
        if (name == pressAction() && button_->isEnabled()) button_->click();
    }

  private:
    static QAccessible::Role RoleOf(const COwnerDrawButton* button) {
        // Push leaves the switch and shares the final return, which also catches a value outside
        // the enumeration.
        switch (button->GetKind()) {
            case COwnerDrawButton::Kind::CheckBox:
                return QAccessible::CheckBox;
            case COwnerDrawButton::Kind::Radio:
                return QAccessible::RadioButton;
            case COwnerDrawButton::Kind::Push:
                break;
        }
        return QAccessible::Button;
    }

    COwnerDrawButton* button_;
};

// Sculpted buttons are plain buttons whose caption may be only a picture.
class SculptButtonAccessible : public QAccessibleWidget {
  public:
    explicit SculptButtonAccessible(CSculptButton* button) : QAccessibleWidget(button, QAccessible::Button), button_(button) {}
    QString text(QAccessible::Text t) const override {
        if (t != QAccessible::Name) return QAccessibleWidget::text(t);
        if (!button_->accessibleName().isEmpty()) return button_->accessibleName();
        if (!button_->text().isEmpty()) return WithoutMnemonics(button_->text());
        return button_->toolTip();
    }
    QStringList actionNames() const override {
        return button_->isEnabled() ? QStringList{pressAction()} : QStringList{};
    }
    void doAction(const QString& name) override {
        if (name == pressAction() && button_->isEnabled()) button_->click();
    }

  private:
    CSculptButton* button_;
};

QAccessibleInterface* Factory(const QString&, QObject* object) {
    if (auto* button = qobject_cast<COwnerDrawButton*>(object)) return new OwnerDrawButtonAccessible(button);
    if (auto* button = qobject_cast<CSculptButton*>(object)) return new SculptButtonAccessible(button);
    return nullptr;
}

}  // namespace

void InstallOwnerDrawButtonAccessibility() {
    // Each CSculptButton constructor calls this, so the flag lets only the first call register the
    // factory.
    static std::once_flag once;
    std::call_once(once, [] { QAccessible::installFactory(Factory); });
}
