/*
 * Builds the action code that hands functions to ExternalInterface.addCallback.
 * AddScriptingCallbacks writes three small function bodies, and RegisterCallback wraps each in an
 * anonymous function and a method call on the stack.
 */
#include "tests/conformance/tests/ExternalCallbacks.h"

#include <memory>

#include "swf/OutputStream.h"

namespace rig {

namespace {

// Null in a push action is its type byte alone, so Write adds nothing and Size is 1.
class PushNull : public swf::FPushBase {
  public:
    PushNull() : FPushBase(2) {}
    void Write(swf::FOutputStream&) const override {}
    std::unique_ptr<swf::FPushBase> Clone() const override { return std::make_unique<PushNull>(); }
    int Size() const override { return 1; }
};

}  // namespace

// flash.external.ExternalInterface.addCallback(name, null, <function on the stack>)
void RegisterCallback(swf::FActionList& list, const char* name, const char* signature,
                      const swf::FActionList& body) {
    list.ActionDefineFunction(signature, body);  // anonymous: pushes the function
    // The integer only gives the action a value to replace. The size must then be set by hand: 1
    // code byte, 2 length bytes and 1 type byte make 4.
    auto* nullPush = new swf::FActionPush(std::int32_t(0));
    nullPush->values[0] = std::make_unique<PushNull>();
    nullPush->size = 4;
    list.AddAction(nullPush);
    list.PushString(name);
    // Arguments go on last first (function, null, name), then their count.
    list.PushInt(3);
    list.GetVar("flash");
    list.PushString("external");
    list.ActionGetMember();
    list.PushString("ExternalInterface");
    list.ActionGetMember();
    list.PushString("addCallback");
    list.ActionCallMethod();
    // Drops the call's result, which would otherwise stay on the stack.
    list.ActionPop();
}

void AddScriptingCallbacks(swf::FActionList& list) {
    swf::FActionList getVariable;  // return eval(name)
    getVariable.GetVar("name");
    getVariable.ActionGetVariable();
    getVariable.ActionReturn();
    RegisterCallback(list, "GetVariable", "(name)", getVariable);

    swf::FActionList gotoLabel;  // gotoAndStop(label)
    gotoLabel.GetVar("label");
    gotoLabel.ActionGotoFrame2(false);
    RegisterCallback(list, "TGotoLabel", "(label)", gotoLabel);

    swf::FActionList gotoFrame;  // gotoAndStop(n + 1)
    gotoFrame.GetVar("n");
    gotoFrame.PushInt(1);
    gotoFrame.ActionAdd();
    gotoFrame.ActionGotoFrame2(false);
    RegisterCallback(list, "TGotoFrame", "(n)", gotoFrame);
}

}  // namespace rig
