/*
 * Presents a CSpinButton to Qt's accessibility layer as a spin box. Qt calls Factory for an
 * object, and the adapter made there keeps only the spin's pointer, asking it for the lent value
 * on every call. Actions and values set from outside both end in CSpinButton::Step, so the adapter
 * never changes a value itself.
 */
#include "controls/SpinButtonAccessible.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include <QAccessibleWidget>

#include "controls/SpinButton.h"

namespace {

class SpinButtonAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
  public:
    explicit SpinButtonAccessible(CSpinButton* spin)
        : QAccessibleWidget(spin, QAccessible::SpinBox), spin_(spin) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        // The value interface is offered only while the owner has lent a value; currentValue,
        // maximumValue and minimumValue rely on that and use the pointer untested. The cast
        // matters because the result travels as void* and must point at the value interface's own
        // base.
        if (type == QAccessible::ValueInterface)
            return spin_->AccessibleValue() ? static_cast<QAccessibleValueInterface*>(this) : nullptr;
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override {
        const SpinValue* value = spin_->AccessibleValue();
        if (t != QAccessible::Value || !value) return QAccessibleWidget::text(t);
        const int current = value->value();
        return value->text ? value->text(current) : QString::number(current);
    }

    QStringList actionNames() const override {
        if (!spin_->isEnabled()) return {};
        return {increaseAction(), decreaseAction()};
    }
    void doAction(const QString& name) override {
        if (!spin_->isEnabled()) return;
        const int step = spin_->IncrementAfter(0);
        if (name == increaseAction())
            spin_->Step(step);
        else if (name == decreaseAction())
            spin_->Step(-step);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    QVariant currentValue() const override { return spin_->AccessibleValue()->value(); }
    void setCurrentValue(const QVariant& wanted) override {
        const SpinValue* value = spin_->AccessibleValue();
        if (!spin_->isEnabled() || !wanted.canConvert<double>()) return;
        // Rounded, then limited to the range, then sent as a difference: with value 10 and maximum
        // 20, a wanted 25.4 becomes 25, then 20, and steps by 10. A target equal to the current
        // value sends nothing.
        const int target = std::clamp(int(std::lround(wanted.toDouble())), value->minimum, value->maximum);
        if (const int delta = target - value->value()) spin_->Step(delta);
    }
    QVariant maximumValue() const override { return spin_->AccessibleValue()->maximum; }
    QVariant minimumValue() const override { return spin_->AccessibleValue()->minimum; }
    QVariant minimumStepSize() const override { return 1; }

  private:
    CSpinButton* spin_;
};

QAccessibleInterface* Factory(const QString&, QObject* object) {
    if (auto* spin = qobject_cast<CSpinButton*>(object)) return new SpinButtonAccessible(spin);
    // Null tells Qt that this factory does not serve the object.
    return nullptr;
}

}  // namespace

void InstallSpinButtonAccessibility() {
    static std::once_flag once;
    // Every CSpinButton constructor comes through here, but the factory must be registered only
    // once.
    std::call_once(once, [] { QAccessible::installFactory(Factory); });
}
