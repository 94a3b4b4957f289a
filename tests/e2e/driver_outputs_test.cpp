// What the driver and the recorder write, when writing fails and when the path is no plain file:
// a recording that cannot be written stops the run before it starts, one that fails later stops
// with a line while the game goes on, and a dump or screenshot that cannot be written stops the
// script with its line number (a FIFO that nobody reads among them, at once). A dump replaces a
// plain file whole, but writes into a FIFO, a device or a symbolic link in place, leaving it what
// it was.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "support/host_process.h"

namespace fs = std::filesystem;

namespace {

class DriverOutputs : public ::testing::Test {
protected:
    // The script with "{dir}" standing for the test's folder.
    std::string script(std::string text) {
        for (size_t at; (at = text.find("{dir}")) != std::string::npos;) {
            text.replace(at, 5, folder.path());
        }
        return folder.write("script.txt", text);
    }
    // Runs match3 through the shell with what follows the arguments (a redirection, a limit).
    hostproc::Result shell(const std::string& prefix, const std::vector<std::string>& args,
                           const std::string& suffix = "") {
        std::string command = prefix + " " + quoted(MATCH3_BINARY);
        for (const std::string& a : args) {
            command += " " + quoted(a);
        }
        return hostproc::run("/bin/sh", {"-c", command + " " + suffix}, "", {"SDL_AUDIODRIVER=dummy"});
    }
    std::vector<std::string> headless(const std::string& scriptPath, std::vector<std::string> more = {}) {
        std::vector<std::string> args = {"--headless", "--save-dir", folder.file("save"), "--script",
                                         scriptPath};
        args.insert(args.end(), more.begin(), more.end());
        return args;
    }
    static std::string quoted(const std::string& word) {
        std::string out = "'";
        for (char c : word) {
            out += c == '\'' ? std::string("'\\''") : std::string(1, c);
        }
        return out + "'";
    }
    static std::string lastLine(std::string text) {
        while (!text.empty() && text.back() == '\n') {
            text.pop_back();
        }
        size_t at = text.rfind('\n');
        return at == std::string::npos ? text : text.substr(at + 1);
    }
    static size_t countOf(const std::string& text, const std::string& part) {
        size_t n = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
            ++n;
        }
        return n;
    }
    hostproc::TempFolder folder;
};

TEST_F(DriverOutputs, ARecordingThatCannotBeWrittenStopsTheRunBeforeItStarts) {
    std::string path = script("frames 10\n");
    struct Case {
        std::string record;
        std::string line;
    };
    const Case cases[] = {
        {"/dev/full", "match3: cannot write the recording /dev/full: No space left on device"},
        {folder.file("no/such/folder/rec.txt"), "match3: cannot write the recording " +
                                                    folder.file("no/such/folder/rec.txt") +
                                                    ": No such file or directory"},
    };
    for (const Case& c : cases) {
        hostproc::Result r = hostproc::match3(headless(path, {"--record", c.record}));
        EXPECT_EQ(r.exitCode, 2) << r.err;
        EXPECT_EQ(lastLine(r.err), c.line) << r.err;
        EXPECT_EQ(r.err.find("main: native init"), std::string::npos) << "the game did not start";
    }
}

// The file size limit stands in for a disk that fills during the session: writes past it fail.
TEST_F(DriverOutputs, ARecordingThatFailsLaterStopsWithOneLineAndTheGameGoesOn) {
    std::string text = "frames 2\n";
    for (int i = 0; i < 6; ++i) {
        text += R"(bridge {"to_group":"nobody","calling_method_name":"x","pad":")" + std::string(40000, 'x') +
                "\"}\nframes 2\n";
    }
    text += "dump {dir}/end.json\n";
    std::string rec = folder.file("rec.txt");
    hostproc::Result r =
        shell("trap '' XFSZ; exec prlimit --fsize=100000", headless(script(text), {"--record", rec}));
    ASSERT_EQ(r.exitCode, 0) << r.err.substr(0, 3000);
    EXPECT_EQ(countOf(r.err, "record: cannot write the recording " + rec), 1u) << r.err.substr(0, 3000);
    EXPECT_NE(r.err.find("record: cannot write the recording " + rec +
                         " (File too large); the session is no longer recorded"),
              std::string::npos);
    EXPECT_TRUE(fs::exists(folder.file("end.json"))) << "the script ran to its end";
    EXPECT_LE(fs::file_size(rec), 100000u);
}

TEST_F(DriverOutputs, ADumpOrScreenshotThatCannotBeWrittenStopsTheScript) {
    fs::create_symlink("/dev/full", folder.file("full.png"));
    // Nothing ever opens it for reading.
    ASSERT_EQ(mkfifo(folder.file("unread").c_str(), 0600), 0);
    struct Case {
        std::string script;
        std::string redirect;
        std::string line;
    };
    const Case cases[] = {
        {"frames 5\ndump -\nframes 5\n", "> /dev/full",
         "script:2: dump: cannot write to standard output: No space left on device"},
        {"frames 5\nscreenshot {dir}/full.png\nframes 5\n", "> /dev/null",
         "script:2: screenshot: cannot write " + folder.file("full.png") + ": No space left on device"},
        {"frames 5\ndump {dir}/full.png\nframes 5\n", "> /dev/null",
         "script:2: dump: cannot write " + folder.file("full.png") + ": No space left on device"},
        {"frames 5\ndump {dir}/unread\nframes 5\n", "> /dev/null",
         "script:2: dump: cannot write " + folder.file("unread") + ": it is a FIFO that no process reads"},
    };
    for (const Case& c : cases) {
        // (A run that waits for ever is stopped and fails.)
        hostproc::Result r = shell("exec timeout 60", headless(script(c.script)), c.redirect);
        EXPECT_EQ(r.exitCode, 2) << c.script << r.err;
        EXPECT_EQ(lastLine(r.err), c.line) << c.script;
        EXPECT_TRUE(fs::is_symlink(folder.file("full.png")));
    }
}

TEST_F(DriverOutputs, ADumpReplacesAPlainFileWholeAndWritesAnythingElseInPlace) {
    // A plain file, and a link to another one.
    std::ofstream(folder.file("plain.json")) << "old";
    std::ofstream(folder.file("target.json")) << "old";
    fs::create_symlink(folder.file("target.json"), folder.file("link.json"));
    // A FIFO with room for the whole dump, opened for reading ahead so the game need not wait.
    ASSERT_EQ(mkfifo(folder.file("fifo").c_str(), 0600), 0);
    int reader = open(folder.file("fifo").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    fcntl(reader, F_SETPIPE_SZ, 1 << 20);

    hostproc::Result r =
        hostproc::match3(headless(script("frames 5\ndump {dir}/plain.json\ndump {dir}/link.json\nscreenshot "
                                         "{dir}/shot.png\ndump {dir}/fifo\n")));
    ASSERT_EQ(r.exitCode, 0) << r.err;

    EXPECT_TRUE(fs::is_regular_file(folder.file("plain.json")));
    EXPECT_EQ(folder.read("plain.json").rfind("{", 0), 0u);
    EXPECT_TRUE(fs::is_symlink(folder.file("link.json")));
    EXPECT_EQ(folder.read("target.json"), folder.read("plain.json")) << "written through the link";
    EXPECT_TRUE(fs::is_fifo(folder.file("fifo")));
    std::string fromFifo;
    char buffer[65536];
    for (ssize_t n; (n = read(reader, buffer, sizeof buffer)) > 0;) {
        fromFifo.append(buffer, size_t(n));
    }
    close(reader);
    EXPECT_EQ(fromFifo, folder.read("plain.json"));
    EXPECT_EQ(folder.read("shot.png").substr(1, 3), "PNG");
    for (const auto& entry : fs::directory_iterator(folder.path())) {
        EXPECT_NE(entry.path().extension(), ".part") << entry.path();
    }
}

} // namespace
