// What the host reads and gives the built-ins: the classes registerClass stored (names
// compared as the running code's version compares them) and the machine facts
// System.capabilities reports.
#include <gtest/gtest.h>

#include <string>

#include "platform/swfplayer/avm1/Interp.h"
#include "platform/swfplayer/avm1/globals/Globals.h"
#include "platform/swfplayer/avm1/globals/RegisteredClasses.h"
#include "platform/swfplayer/avm1/globals/System.h"
#include "platform/swfplayer/avm1/tests/StubHost.h"

namespace swfplayer::avm1 {
namespace {

struct HostFixture {
    StubHost host;
    Interp in{host};
    HostFixture() {
        host.Attach(in);
        InstallGlobals(in);
        in.StartTick(1);
    }
    Value Member(const Value& object, const char* name) { return in.GetMember(object, in.Intern(name)); }
    std::string Capability(const char* name) {
        return in.ToString(Member(Member(Member(Value(in.Global()), "System"), "capabilities"), name))
            ->ToUtf8();
    }
};

TEST(RegisteredClasses, FoundByTheSymbolNameAsTheVersionComparesNames) {
    HostFixture t;
    const Value registerClass = t.Member(t.Member(Value(t.in.Global()), "Object"), "registerClass");
    Object* cls = t.in.NewNative([](Interp&, Value, std::span<const Value>) { return Value(); });
    const Value args[] = {Value(t.in.Intern("Ball")), Value(cls)};
    ASSERT_TRUE(t.in.ToBoolean(t.in.Call(registerClass, Value(), args)));
    EXPECT_EQ(RegisteredClass(t.in, t.in.Intern("Ball")), cls);
    EXPECT_EQ(RegisteredClass(t.in, t.in.Intern("other")), nullptr);
    t.in.SetDefaultVersion(6);
    EXPECT_EQ(RegisteredClass(t.in, t.in.Intern("BALL")), cls);
    t.in.SetDefaultVersion(7);
    EXPECT_EQ(RegisteredClass(t.in, t.in.Intern("BALL")), nullptr);

    t.in.GetHeap().Collect();  // the class stays with its symbol
    EXPECT_EQ(RegisteredClass(t.in, t.in.Intern("Ball")), cls);
    const Value forget[] = {Value(t.in.Intern("Ball")), Value::Null()};
    t.in.Call(registerClass, Value(), forget);
    EXPECT_EQ(RegisteredClass(t.in, t.in.Intern("Ball")), nullptr);
}

TEST(SystemCapabilities, ReportTheHostsMachine) {
    HostFixture t;
    EXPECT_EQ(t.Capability("screenResolutionX"), "1024");
    EXPECT_EQ(t.Capability("version").rfind("LNX 8,0,", 0), 0u);

    struct Machine : SystemHost {
        int ScreenWidth() const override { return 1920; }
        int ScreenHeight() const override { return 1080; }
        std::string Language() const override { return "fr"; }
        std::string PlayerType() const override { return "ActiveX"; }
    } machine;
    SetSystemHost(t.in, machine);
    EXPECT_EQ(t.Capability("screenResolutionX"), "1920");
    EXPECT_EQ(t.Capability("screenResolutionY"), "1080");
    EXPECT_EQ(t.Capability("language"), "fr");
    EXPECT_EQ(t.Capability("playerType"), "ActiveX");
    const std::string server = t.Capability("serverString");
    for (const char* part :
         {"&V=LNX%208%2C0%2C", "&M=Macromedia%20Linux&R=1920x1080&", "&L=fr&", "&PT=ActiveX&"})
        EXPECT_NE(server.find(part), std::string::npos) << part << " in " << server;
}

TEST(SystemCapabilities, UseCodepageIsWhatTheMovieSet) {
    HostFixture t;
    EXPECT_FALSE(UseCodepage(t.in));
    t.in.SetMember(t.Member(Value(t.in.Global()), "System"), t.in.Intern("useCodepage"), Value(true));
    EXPECT_TRUE(UseCodepage(t.in));
}

}  // namespace
}  // namespace swfplayer::avm1
