#pragma once
// The group's panel (template 433, "Group"): "Constrain Shape" (1006), "Link to slide
// navigation in group" (1041, enabled only when the group holds a slide-navigation
// object), and what the group shows with the pointer over it (1002) and not over it
// (1012). While linked, every exchange gives the group's mouse-over style and action to its
// slide-navigation member. Changes are category 0.

#include "dialogs/objects/SubDlgTAGProps.h"

class TAGGroup;

class CSubDlgTAGGroupProps : public CSubDlgTAGProps {
    Q_OBJECT
  public:
    static constexpr int kTemplateId = 433;
    static constexpr int kConstrainId = 1006;
    static constexpr int kLinkId = 1041;
    static constexpr int kModeOverId = 1002;
    static constexpr int kModeNotOverId = 1012;

    CSubDlgTAGGroupProps(const TagPropsContext& context, QWidget* parent);

  protected:
    void ExchangeObject(DataExchange& dx) override;
    void UpdateEnabling() override;

  private:
    TAGGroup* Group() const;
    void OnLink();
};
