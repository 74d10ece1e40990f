/*
 * Exercises the settings store against real files, looking at both the values read back and the
 * text on disk. Each StoreTest case gets its own temporary folder, removed afterwards, with a
 * settings path whose parent folders do not exist yet. Behaviour between processes is tested with
 * forked children, which report only through their exit status or the signal that ended them. The
 * last test needs no files and checks how the settings folder is derived from the environment.
 */
#include "platform/registry/SettingsStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/fifo/NamedPipe.h"

namespace fs = std::filesystem;
using registry::Value;

namespace {

// Stores each unit low byte first and adds no terminator. Characters above U+FFFF are already two
// units in the literal, so U+1F600 gives 3d d8 00 de.
std::vector<BYTE> Utf16(const std::u16string& s) {
    std::vector<BYTE> out;
    for (char16_t c : s) {
        out.push_back(BYTE(c & 0xFF));
        out.push_back(BYTE(c >> 8));
    }
    return out;
}

std::string ReadText(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class StoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X's, so this must be a writable array and is
        // read only after the call.
        char pattern[] = "/tmp/store_testXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        file_ = root_ / "Quorvane/Trevolt/settings.ini";
    }
    void TearDown() override { fs::remove_all(root_); }

    // Runs body in a child process; returns its wait status.
    template <class Body>
    int InChild(Body body) {
        pid_t pid = fork();
        if (pid == 0) {
            body();
            // _exit leaves at once, so the child neither runs the fixture's TearDown, which would
            // delete the parent's folder, nor goes on with the remaining tests.
            _exit(0);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        return status;
    }

    fs::path root_, file_;
};

const std::wstring key = L"Software\\Quorvane\\Trevolt\\Program Options";

TEST_F(StoreTest, ValuesRoundTripThroughTheFile) {
    // The cases cover each written form: dword, quoted text with escapes, and hex with and without
    // a type number. Odd-sized text, a lone surrogate and a two-byte dword must fall back to hex,
    // or their exact bytes would be lost.
    struct Case {
        const wchar_t* name;
        Value value;
        const char* line;  // how the value reads in the file
    } cases[] = {
        {L"Width", {registry::REG_DWORD, {0x80, 0x02, 0, 0}}, "\"Width\"=dword:00000280"},
        {L"Title", {registry::REG_SZ, Utf16(u"Say \"hi\"\\\n")}, "\"Title\"=sz:\"Say \\\"hi\\\"\\\\\\n\""},
        {L"Caf\u00e9 \u6f22", {registry::REG_SZ, Utf16(u"\U0001F600 ok")}, nullptr},
        {L"List",
         {registry::REG_MULTI_SZ, Utf16(std::u16string(u"a\0bc\0\0", 6))},
         "\"List\"=multi_sz:\"a\\0bc\\0\\0\""},
        {L"Blob", {registry::REG_BINARY, {0x5a, 0xda, 0x00, 0xff}}, "\"Blob\"=hex:5a,da,00,ff"},
        {L"Empty", {registry::REG_BINARY, {}}, "\"Empty\"=hex:"},
        {L"Odd", {registry::REG_SZ, {0x41}}, "\"Odd\"=hex(1):41"},
        {L"Lone surrogate", {registry::REG_SZ, {0x00, 0xD8}}, "hex(1):00,d8"},
        {L"Short dword", {registry::REG_DWORD, {1, 2}}, "hex(4):01,02"},
        {L"Other", {11, {1, 2, 3, 4, 5, 6, 7, 8}}, "hex(11):01,02"},
        {L"", {registry::REG_SZ, Utf16(u"default")}, "@=sz:\"default\""},
    };
    registry::Store store(file_.string());
    // All values are stored before any is read, so each later write must also carry the earlier
    // values through a parse and a rewrite.
    for (const Case& c : cases) ASSERT_EQ(store.SetValue(key, c.name, c.value), 0);
    std::string text = ReadText(file_);
    for (const Case& c : cases) {
        Value read;
        ASSERT_EQ(store.GetValue(key, c.name, read), 0);
        EXPECT_EQ(read, c.value);
        // A null line means that only the round trip is checked.
        if (c.line) {
            EXPECT_NE(text.find(c.line), std::string::npos) << c.line << "\n" << text;
        }
    }
    EXPECT_NE(text.find("[\"Software\\\\Quorvane\\\\Trevolt\\\\Program Options\"]"), std::string::npos);
}

TEST_F(StoreTest, KeysAndNamesIgnoreCaseAndAbsenceIsNoError) {
    registry::Store store(file_.string());
    Value v;
    EXPECT_EQ(store.GetValue(key, L"x", v), ENOENT) << "no file yet";
    EXPECT_FALSE(store.KeyExists(L"Software"));
    ASSERT_EQ(store.SetValue(key, L"Mode", {registry::REG_DWORD, {1, 0, 0, 0}}), 0);
    EXPECT_TRUE(store.KeyExists(L"software\\QUORVANE"));
    // Differs from the stored key in case and by a trailing backslash, so it covers both folding
    // and normalising.
    EXPECT_EQ(store.GetValue(L"SOFTWARE\\quorvane\\trevolt\\program options\\", L"MODE", v), 0);
    EXPECT_EQ(store.GetValue(key, L"Other", v), ENOENT);
    // Deleting what is absent succeeds, while reading it gives ENOENT.
    EXPECT_EQ(store.DeleteValue(key, L"Other"), 0);
    EXPECT_EQ(store.DeleteValue(key, L"mode"), 0);
    EXPECT_EQ(store.GetValue(key, L"Mode", v), ENOENT);
    EXPECT_TRUE(store.KeyExists(key)) << "the key stays when its last value goes";
    EXPECT_EQ(store.CreateKey(L"Software\\Quorvane\\Trevolt\\Statistics"), 0);
    EXPECT_TRUE(store.KeyExists(L"Software\\Quorvane\\Trevolt\\Statistics"));
}

TEST_F(StoreTest, DamagedLinesCostOnlyThemselves) {
    fs::create_directories(file_.parent_path());
    // Each damaged line fails in its own way: "zz" is not eight digits, "rubbish" has no quote,
    // and Bad2 is never closed. The broken header ends key A, so Orphan belongs to no key and is
    // dropped.
    std::ofstream(file_)
        << "[\"A\"]\n\"Good\"=dword:00000005\n\"Bad\"=dword:zz\nrubbish\n\"Bad2\"=sz:\"open\n"
           "[broken\n\"Orphan\"=dword:00000001\n[\"B\"]\n@=hex:01\n";
    registry::Store store(file_.string());
    Value v;
    EXPECT_EQ(store.GetValue(L"A", L"Good", v), 0);
    EXPECT_EQ(v.data, (std::vector<BYTE>{5, 0, 0, 0}));
    EXPECT_EQ(store.GetValue(L"A", L"Bad", v), ENOENT);
    EXPECT_EQ(store.GetValue(L"A", L"Orphan", v), ENOENT);
    EXPECT_EQ(store.GetValue(L"B", L"", v), 0);
    // A change keeps every value that still reads.
    ASSERT_EQ(store.SetValue(L"A", L"New", {registry::REG_DWORD, {9, 0, 0, 0}}), 0);
    EXPECT_EQ(store.GetValue(L"A", L"Good", v), 0);
    EXPECT_EQ(store.GetValue(L"B", L"", v), 0);
}

TEST_F(StoreTest, ASettingWrittenByOneProcessIsReadByTheNext) {
    int status = InChild([&] {
        registry::Store store(file_.string());
        // The child cannot pass a test failure to the parent, so it signals one through exit
        // status 1.
        if (store.SetValue(key, L"Shared", {registry::REG_DWORD, {42, 0, 0, 0}}) != 0) _exit(1);
    });
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    Value v;
    ASSERT_EQ(registry::Store(file_.string()).GetValue(key, L"Shared", v), 0);
    EXPECT_EQ(v.data[0], 42);
}

// Two processes store 40 differently named values each in one file. If reading and writing were
// not under the same lock, one writer would put back an older table and lose the other's values,
// so all 80 must be found at the end.
TEST_F(StoreTest, ConcurrentWritersMergeValueByValue) {
    constexpr int perWriter = 40;
    pid_t children[2];
    for (int w = 0; w < 2; ++w) {
        children[w] = fork();
        if (children[w] == 0) {
            registry::Store store(file_.string());
            for (int i = 0; i < perWriter; ++i)
                if (store.SetValue(key, L"w" + std::to_wstring(w) + L"_" + std::to_wstring(i),
                                   {registry::REG_DWORD, {BYTE(i), 0, 0, 0}}) != 0)
                    _exit(1);
            _exit(0);
        }
    }
    // Both writers must have finished before the count, or values still on their way would seem
    // lost.
    for (pid_t child : children) {
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    registry::Store store(file_.string());
    for (int w = 0; w < 2; ++w)
        for (int i = 0; i < perWriter; ++i) {
            Value v;
            EXPECT_EQ(store.GetValue(key, L"w" + std::to_wstring(w) + L"_" + std::to_wstring(i), v), 0);
        }
}

TEST_F(StoreTest, AWriterKilledBeforeTheRenameLeavesTheOldSettings) {
    registry::Store store(file_.string());
    ASSERT_EQ(store.SetValue(key, L"Volume", {registry::REG_DWORD, {1, 0, 0, 0}}), 0);
    int status = InChild([&] {
        // The hook is set in the child's own memory, so the parent's later writes are not
        // affected. SIGKILL cannot be caught, so no cleanup runs; the system closes the lock file
        // and thereby frees the lock.
        registry::Store::SetBeforeRenameHook([] { raise(SIGKILL); });
        registry::Store(file_.string()).SetValue(key, L"Volume", {registry::REG_DWORD, {2, 0, 0, 0}});
    });
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    // Proves that the child got past writing and died before the rename; otherwise the old value
    // below would show nothing.
    EXPECT_TRUE(fs::exists(file_.string() + ".tmp")) << "the child died after writing its temporary file";
    Value v;
    ASSERT_EQ(store.GetValue(key, L"Volume", v), 0);
    EXPECT_EQ(v.data[0], 1);
    // The next writer is not hindered by what the dead one left.
    ASSERT_EQ(store.SetValue(key, L"Volume", {registry::REG_DWORD, {3, 0, 0, 0}}), 0);
    ASSERT_EQ(store.GetValue(key, L"Volume", v), 0);
    EXPECT_EQ(v.data[0], 3);
}

TEST_F(StoreTest, AFileThatCannotBeReadIsNeverOverwritten) {
    fs::create_directories(file_.parent_path());
    {
        std::ofstream out(file_);
        // One comment line of 17825792 characters takes the file over the limit of 16777216 bytes.
        // The rest is well formed, so size alone is the reason for the refusal.
        out << "[\"A\"]\n\"Keep\"=dword:00000007\n;" << std::string(17u << 20, 'x') << "\n";
    }
    auto size = fs::file_size(file_);
    registry::Store store(file_.string());
    // A change reports the error because going on would replace the file with a nearly empty one.
    // A read of the same file just finds the value absent.
    EXPECT_EQ(store.SetValue(key, L"Other", {registry::REG_DWORD, {1, 0, 0, 0}}), EFBIG);
    EXPECT_EQ(fs::file_size(file_), size);
    Value v;
    EXPECT_EQ(store.GetValue(L"A", L"Keep", v), ENOENT) << "too large to read";
}

// A FIFO in the settings file's place: nothing waits for a writer, and it stays a FIFO.
TEST_F(StoreTest, ASettingsFileThatIsAFifoIsNeitherWaitedOnNorReplaced) {
    fs::create_directories(file_.parent_path());
    testfifo::NamedPipe fifo(file_);
    ASSERT_TRUE(fifo.Made());
    registry::Store store(file_.string());
    int written = 0, read = 0;
    Value v;
    EXPECT_TRUE(fifo.ReturnsWithoutAWriter([&] {
        written = store.SetValue(key, L"Other", {registry::REG_DWORD, {1, 0, 0, 0}});
        read = store.GetValue(key, L"Other", v);
    }));
    // Any error will do here, as long as the change is refused. The read gives ENOENT because Load
    // turns a failed read into an empty table.
    EXPECT_NE(written, 0);
    EXPECT_EQ(read, ENOENT);
    EXPECT_TRUE(fs::is_fifo(file_));
}

TEST(SettingsFolder, FollowsXdgConfigHome) {
    setenv("XDG_CONFIG_HOME", "/x/config", 1);
    EXPECT_EQ(registry::SettingsFolder(L"Quorvane", L"Trevolt"), "/x/config/Quorvane/Trevolt");
    // The dots get an underscore in front and the slash becomes one, so both names stay single
    // folders below the base.
    EXPECT_EQ(registry::SettingsFolder(L"..", L"a/b"), "/x/config/_../a_b");
    // A relative path is ignored, which makes HOME decide the result.
    setenv("XDG_CONFIG_HOME", "relative", 1);
    setenv("HOME", "/home/u", 1);
    EXPECT_EQ(registry::SettingsFolder(L"Q", L"P"), "/home/u/.config/Q/P");
}

}  // namespace
