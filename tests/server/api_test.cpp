// The service's HTTP API through the real program on the embedded store: accounts, names,
// friends and messages, and the answers to bad requests.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <chrono>
#include <filesystem>

#include "support/server_process.h"

namespace {

// Without a response the document stays null. Looking up a member needs an object, so a test that
// can't count on one checks IsObject first.
rapidjson::Document json(const httplib::Result& r) {
    rapidjson::Document d;
    if (r) {
        d.Parse(r->body.c_str());
    }
    return d;
}

// A raw connection to the server, for what no well-behaved client sends; -1 when it fails.
int connectTo(int port) {
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // A send that stays blocked for ten seconds gives up. The header flood below relies on this to
    // end even if the server stops reading without closing the connection.
    timeval wait{10, 0};
    setsockopt(s, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
    if (connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(s);
        return -1;
    }
    return s;
}

struct Player {
    std::string id, secret, code, name;
    // The token is the id and the secret joined by a dot, the form that the "x.y" row of the bad
    // requests breaks.
    httplib::Headers auth() const { return {{"Authorization", "Bearer " + id + "." + secret}}; }
};

class ApiTest : public ::testing::Test {
protected:
    // The tests of this suite share one server and one store, so each makes its own players and
    // must not count on an empty database. The process id in the folder's name keeps parallel runs
    // apart, and the folder is cleared first because ids are reused.
    static void SetUpTestSuite() {
        folder = std::filesystem::temp_directory_path() / ("match3-api-" + std::to_string(getpid()));
        std::filesystem::remove_all(folder);
        server = new serverproc::Server({"--data", folder.string()});
    }
    static void TearDownTestSuite() {
        delete server;
        std::filesystem::remove_all(folder);
    }

    // Makes an account through the API and returns its credentials. The strings are copied into
    // the Player because GetString points into the document, which is gone once the method
    // returns.
    Player newPlayer(const std::string& body = "{}") {
        httplib::Client c = server->client();
        auto r = c.Post("/v1/accounts", body, "application/json");
        EXPECT_TRUE(r);
        EXPECT_EQ(r->status, 201) << r->body;
        rapidjson::Document d = json(r);
        return Player{d["id"].GetString(), d["secret"].GetString(), d["code"].GetString(), d["name"].GetString()};
    }

    static inline std::filesystem::path folder;
    static inline serverproc::Server* server = nullptr;
};

TEST_F(ApiTest, HealthSaysWhatServes) {
    ASSERT_GT(server->port(), 0) << server->firstLine();
    auto r = server->client().Get("/v1/health");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200);
    rapidjson::Document d = json(r);
    EXPECT_STREQ(d["status"].GetString(), "ok");
    EXPECT_STREQ(d["storage"].GetString(), "sqlite");
    EXPECT_GE(d["schema"].GetInt(), 2);
}

TEST_F(ApiTest, AnAccountKeepsOnlyAHashOfItsSecret) {
    Player p = newPlayer(R"({"name":"  Zoë  "})");
    EXPECT_EQ(p.name, "Zoë") << "blanks at the ends are cut";
    EXPECT_EQ(p.id.size(), 32u);
    EXPECT_EQ(p.secret.size(), 64u);
    EXPECT_EQ(p.code.size(), 9u);
    auto me = server->client().Get("/v1/me", p.auth());
    ASSERT_TRUE(me);
    EXPECT_EQ(me->status, 200);
    // This looks for the word itself, so an answer with a field of that name fails whatever its
    // value.
    EXPECT_EQ(me->body.find("secret"), std::string::npos);
    // The database file holds neither the secret nor anything but its hash.
    std::string bytes;
    // SQLite can keep recent writes in a journal file beside the database, so the files in the
    // folder are searched together and not the main one alone.
    for (const auto& f : std::filesystem::directory_iterator(folder)) {
        std::ifstream in(f.path(), std::ios::binary);
        bytes += std::string(std::istreambuf_iterator<char>(in), {});
    }
    EXPECT_EQ(bytes.find(p.secret), std::string::npos);
}

TEST_F(ApiTest, BadRequestsGetAReasonAndAStatus) {
    Player p = newPlayer();
    Player wrong = p;
    // The replacement differs whatever the first character was: 'a' becomes 'b' and anything else
    // becomes 'a'. Id and length stay right, so only the comparison of the secret can refuse it.
    wrong.secret[0] = wrong.secret[0] == 'a' ? 'b' : 'a';
    // The rows share one account and are all refused, so none prepares the ground for another.
    // Some sit just past a limit: the long name has 21 letters where 20 are kept, and the large
    // body is 307,200 blanks. The made-up ids have the 32 characters of a real one.
    struct Case {
        const char* what;
        std::string method, path, body;
        httplib::Headers headers;
        int status;
        const char* word;
    } cases[] = {
        {"no credentials", "GET", "/v1/me", "", {}, 401, "unauthorized"},
        {"a wrong secret", "GET", "/v1/me", "", wrong.auth(), 401, "unauthorized"},
        {"a malformed token", "GET", "/v1/me", "", {{"Authorization", "Bearer x.y"}}, 401, "unauthorized"},
        {"not JSON", "PUT", "/v1/me", "{nope", p.auth(), 400, "bad_json"},
        {"a name of bars", "PUT", "/v1/me", R"({"name":"a|b"})", p.auth(), 400, "bad_name"},
        {"a name with a control", "PUT", "/v1/me", "{\"name\":\"a\\u0007\"}", p.auth(), 400, "bad_name"},
        {"a long name", "PUT", "/v1/me", R"({"name":"abcdefghijklmnopqrstu"})", p.auth(), 400, "bad_name"},
        {"a blank name", "PUT", "/v1/me", R"({"name":"   "})", p.auth(), 400, "bad_name"},
        {"a code of letters", "POST", "/v1/friends", R"({"code":"abc"})", p.auth(), 400, "bad_code"},
        {"an unknown code", "POST", "/v1/friends", R"({"code":"000 000 000"})", p.auth(), 404, "no_such_code"},
        {"one's own code", "POST", "/v1/friends", "{\"code\":\"" + p.code + "\"}", p.auth(), 400, "own_code"},
        {"accepting nobody", "POST", "/v1/friends", "{\"id\":\"" + std::string(32, 'a') + "\"}", p.auth(), 404,
         "no_such_request"},
        {"a message to a stranger", "POST", "/v1/messages",
         "{\"action\":\"heart\",\"to\":\"" + std::string(32, 'a') + "\"}", p.auth(), 403, "not_friends"},
        {"an unknown action", "POST", "/v1/messages", R"({"action":"gold"})", p.auth(), 400, "bad_action"},
        {"a heart to nobody", "POST", "/v1/messages", R"({"action":"heart"})", p.auth(), 400, "no_friend"},
        {"lives asked of a number", "POST", "/v1/messages", R"({"action":"askLives","to":12})", p.auth(), 400,
         "no_friend"},
        {"deleting what is not there", "DELETE", "/v1/messages/abc", "", p.auth(), 404, "no_such_message"},
        {"an unknown path", "GET", "/v2/health", "", {}, 404, "not_found"},
        {"a body too large", "POST", "/v1/accounts", std::string(300 * 1024, ' '), {}, 413, "too_large"},
        {"a level not in the worlds", "GET", "/v1/boards/level/3-31", "", {}, 404, "no_such_level"},
        {"friends' board without an account", "GET", "/v1/boards/furthest?scope=friends", "", {}, 401,
         "unauthorized"},
    };
    httplib::Client c = server->client();
    for (const Case& k : cases) {
        // A method other than GET, PUT or POST falls through to DELETE, so a row with a new method
        // needs a branch here.
        httplib::Result r = k.method == "GET"    ? c.Get(k.path.c_str(), k.headers)
                            : k.method == "PUT"  ? c.Put(k.path.c_str(), k.headers, k.body, "application/json")
                            : k.method == "POST" ? c.Post(k.path.c_str(), k.headers, k.body, "application/json")
                                                 : c.Delete(k.path.c_str(), k.headers);
        ASSERT_TRUE(r) << k.what;
        EXPECT_EQ(r->status, k.status) << k.what << ": " << r->body;
        rapidjson::Document d = json(r);
        // This has to stop the test, because the next line reads the error field and would fail on
        // an answer without it.
        ASSERT_TRUE(d.IsObject() && d.HasMember("error") && d.HasMember("message")) << k.what << ": " << r->body;
        EXPECT_STREQ(d["error"].GetString(), k.word) << k.what;
    }
}

// The order matters: a heart is refused with not_friends until the request has been made by code
// and accepted by id.
TEST_F(ApiTest, FriendsAskAcceptAndSendHeartsThatTheOtherDeletes) {
    Player ann = newPlayer(R"({"name":"Ann"})"), bob = newPlayer(R"({"name":"Bob"})");
    httplib::Client c = server->client();
    auto asked = c.Post("/v1/friends", ann.auth(), "{\"code\":\"" + bob.code + "\"}", "application/json");
    EXPECT_STREQ(json(asked)["status"].GetString(), "requested");
    // Bob sees the request in his message list and accepts it by Ann's id.
    rapidjson::Document list = json(c.Get("/v1/messages", bob.auth()));
    ASSERT_EQ(list["list"].Size(), 1u);
    EXPECT_STREQ(list["list"][0]["action"].GetString(), "friend");
    EXPECT_EQ(list["list"][0]["uid"].GetString(), ann.id);
    auto accepted = c.Post("/v1/friends", bob.auth(), "{\"id\":\"" + ann.id + "\"}", "application/json");
    EXPECT_STREQ(json(accepted)["status"].GetString(), "friends");
    EXPECT_EQ(json(c.Get("/v1/friends", ann.auth()))["friends"].Size(), 1u);
    // A heart from Bob reaches Ann as the game's message record.
    auto sent = c.Post("/v1/messages", bob.auth(), "{\"action\":\"heart\",\"to\":\"" + ann.id + "\"}",
                       "application/json");
    ASSERT_EQ(sent->status, 201);
    list = json(c.Get("/v1/messages", ann.auth()));
    ASSERT_EQ(list["list"].Size(), 1u);
    // The reference points into list, so list must not be assigned again while m is in use. The
    // message id is copied out for the deletions below.
    const auto& m = list["list"][0];
    EXPECT_STREQ(m["action"].GetString(), "heart");
    EXPECT_STREQ(m["uname"].GetString(), "Bob");
    // The count travels as text, "1" and not the number 1.
    EXPECT_STREQ(m["heart"].GetString(), "1");
    std::string rid = m["rid"].GetString();
    // Bob's attempt comes before Ann's: once the message is deleted, a 404 would prove nothing
    // about whose it was. He gets the same status as for a message that doesn't exist.
    EXPECT_EQ(c.Delete(("/v1/messages/" + rid).c_str(), bob.auth())->status, 404) << "only Ann may delete it";
    EXPECT_EQ(c.Delete(("/v1/messages/" + rid).c_str(), ann.auth())->status, 204);
    EXPECT_EQ(json(c.Get("/v1/messages", ann.auth()))["list"].Size(), 0u);
}

// A request sent a byte at a time, or headers without end, once kept a request thread for as long
// as the client went on (the read timeout held for each byte alone): a few such clients took
// every thread, and the headers the memory.
TEST(ApiConnections, ARequestTrickledOrWithoutEndIsCutAndTheServiceGoesOnAnswering) {
    using namespace std::chrono;
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("match3-api-slow-" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    // Two threads match the two slow clients below, so together they could occupy them all. Raise
    // one number and the other must follow.
    serverproc::Server server({"--data", folder.string(), "--threads", "2"});
    ASSERT_GT(server.port(), 0) << server.firstLine();
    const std::string head = "GET /v1/health HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ";

    // As many clients as request threads, each sending its request a byte at a time.
    std::vector<pollfd> slow;
    for (int i = 0; i < 2; ++i) {
        slow.push_back(pollfd{connectTo(server.port()), POLLIN, 0});
        ASSERT_GE(slow.back().fd, 0);
    }
    const auto start = steady_clock::now();
    size_t open = slow.size();
    // The 50 bytes of head go out first, about four a second at the pace of the poll below, which
    // takes some 12 seconds. After that each 'x' lengthens the X-Slow value, so the request is
    // never complete.
    for (size_t sent = 0; open > 0 && steady_clock::now() - start < seconds(20); ++sent) {
        const char byte = sent < head.size() ? head[sent] : 'x';
        for (pollfd& p : slow) {
            // Without MSG_NOSIGNAL, writing to a connection the server has closed would raise
            // SIGPIPE and end the test program.
            if (p.fd >= 0 && send(p.fd, &byte, 1, MSG_NOSIGNAL) != 1) {
                close(p.fd);
                // poll skips negative descriptors, and so do the loops here, so the entry can stay
                // in the vector.
                p.fd = -1;
                --open;
            }
        }
        // The server's closing shows as the end of what it sends.
        if (poll(slow.data(), slow.size(), 250) > 0) {
            for (pollfd& p : slow) {
                char got;
                // Zero means the server closed in order, and a negative result means a reset. A
                // byte that does arrive, such as part of an error answer, is dropped and the
                // connection still counts as open.
                if (p.fd >= 0 && (p.revents & (POLLIN | POLLHUP | POLLERR)) && recv(p.fd, &got, 1, 0) <= 0) {
                    close(p.fd);
                    p.fd = -1;
                    --open;
                }
            }
        }
    }
    EXPECT_EQ(open, 0u) << "requests begun 20 s ago are still being read";
    for (pollfd& p : slow) {
        if (p.fd >= 0) {
            close(p.fd);
        }
    }

    // Headers without end: the connection is cut long before the client has sent 64 MB.
    int flood = connectTo(server.port());
    ASSERT_GE(flood, 0);
    const std::string line = "X-More: " + std::string(1000, 'm') + "\r\n";
    // Leaves out the eight characters of "X-Slow: ", so the text sent ends with a whole header
    // line and more lines can follow it.
    size_t sent = size_t(send(flood, head.data(), head.size() - 8, MSG_NOSIGNAL));
    // Each line is 1,010 bytes, so reaching 64 MB would take over 66,000 of them. A short or
    // failed send ends the loop, and that is how the cut shows.
    while (sent < (64u << 20) && send(flood, line.data(), line.size(), MSG_NOSIGNAL) == ssize_t(line.size())) {
        sent += line.size();
    }
    close(flood);
    EXPECT_LT(sent, 64u << 20) << "the server read 64 MB of headers";

    auto r = server.client().Get("/v1/health");
    ASSERT_TRUE(r) << "the service no longer answers";
    EXPECT_EQ(r->status, 200);
    // Stopped by hand because the destructor of this local would run only after the folder had
    // been removed.
    server.stop();
    std::filesystem::remove_all(folder);
}

} // namespace
