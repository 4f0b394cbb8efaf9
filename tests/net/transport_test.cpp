#include <gtest/gtest.h>
#include <sys/stat.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

#include "net/code_page.h"
#include "net/curl_transport.h"
#include "net/http_download.h"
#include "net/http_get_bytes.h"
#include "net/http_request.h"
#include "net/inet_request.h"
#include "support/loopback_server.h"

namespace vantrel {
namespace {

using test::HttpReply;
using test::LoopbackServer;

TEST(HttpGetBytes, BodyOnSuccessNothingOnFailure) {
    LoopbackServer server([](const std::string& request) {
        std::string target = test::RequestTarget(request);
        if (target == "/video.mp4")
            return HttpReply("HTTP/1.1 200 OK", std::string("\x00\x01mp4", 5));
        if (target == "/moved")
            return HttpReply("HTTP/1.1 302 Found", "", {"Location: /video.mp4"});
        // The error range starts at 400; a status just below it is an answer.
        if (target.starts_with("/status/"))
            return HttpReply("HTTP/1.1 " + target.substr(8) + " X", "body " + target.substr(8));
        return HttpReply("HTTP/1.1 404 Not Found", "error page");
    });
    EXPECT_EQ(HttpGetBytes(server.base() + "/video.mp4"), std::string("\x00\x01mp4", 5));
    EXPECT_TRUE(server.lastRequest().starts_with("GET /video.mp4 HTTP/1.1\r\n"));
    EXPECT_EQ(HttpGetBytes(server.base() + "/moved"), std::string("\x00\x01mp4", 5));
    EXPECT_EQ(HttpGetBytes(server.base() + "/missing"), "");
    EXPECT_EQ(HttpGetBytes(server.base() + "/status/399"), "body 399");
    EXPECT_EQ(HttpGetBytes(server.base() + "/status/400"), "");
    EXPECT_EQ(HttpGetBytes("http://127.0.0.1:" + std::to_string(test::ClosedPort()) + "/"), "");

    LoopbackServer cut([](const std::string&) {
        test::Reply reply;
        reply.bytes = "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\nhalf";
        reply.end = test::Reply::End::kReset;
        return reply;
    });
    EXPECT_EQ(HttpGetBytes(cut.base() + "/"), "");
}

// Every routine a service's address goes through, with what it reached the
// server with: the last request's target, or a failure.
std::vector<std::string> TargetsSent(const LoopbackServer& server, const std::string& url) {
    std::vector<std::string> targets;
    auto record = [&](bool answered) {
        targets.push_back(answered ? test::RequestTarget(server.lastRequest()) : "(failed)");
    };
    record(HttpRequest({.url = url}) == "ok");
    record(InetRequest({.url = url}) == "ok");
    record(HttpGetBytes(url) == "ok");
    const auto file = std::filesystem::temp_directory_path() /
                      ("vantrel-address-" + std::to_string(::getpid()) + ".mp4");
    record(HttpDownloadToFile(url, file, {}) == DownloadStatus::kSaved);
    std::filesystem::remove(file);
    return targets;
}

// A saved video gets the rights the user's mask gives new files, and the
// mask itself is left as it was for every later file.
TEST(HttpDownload, ASavedFileGetsTheUsualRightsAndTheMaskStays) {
    LoopbackServer server([](const std::string&) { return HttpReply("HTTP/1.1 200 OK", "mp4"); });
    const auto file = std::filesystem::temp_directory_path() /
                      ("vantrel-rights-" + std::to_string(::getpid()) + ".mp4");
    const mode_t before = ::umask(027);
    const DownloadStatus status = HttpDownloadToFile(server.base() + "/v.mp4", file, {});
    const mode_t after = ::umask(before);
    EXPECT_EQ(status, DownloadStatus::kSaved);
    EXPECT_EQ(after, mode_t{027});
    struct stat saved {};
    ASSERT_EQ(::stat(file.c_str(), &saved), 0);
    EXPECT_EQ(saved.st_mode & 0777, mode_t{0640});
    std::filesystem::remove(file);
}

// Credentials written into an address, or into a redirect's target, never
// reach the wire, whichever routine asks.
TEST(RequestAddress, CredentialsInAUrlAreNeverSent) {
    int port = 0;
    LoopbackServer server([&](const std::string& request) {
        if (test::RequestTarget(request) != "/moved") return HttpReply("HTTP/1.1 200 OK", "ok");
        return HttpReply(
            "HTTP/1.1 302 Found", "",
            {"Location: http://user:password@127.0.0.1:" + std::to_string(port) + "/p"});
    });
    port = server.port();
    for (const char* path : {"/p", "/moved"}) {
        const std::string url = "http://user:password@127.0.0.1:" + std::to_string(port) + path;
        EXPECT_EQ(TargetsSent(server, url), std::vector<std::string>(4, "/p")) << path;
        for (const std::string& request : server.requests()) {
            EXPECT_EQ(request.find("Authorization"), std::string::npos) << request;
            EXPECT_EQ(request.find("password"), std::string::npos) << request;
        }
    }
}

// An avatar or play address out of a service's JSON can hold blanks, quotes
// or non-ASCII text: they go escaped (non-ASCII from UTF-8), so the address
// is asked for.
TEST(RequestAddress, BytesAUrlCannotCarryGoEscaped) {
    LoopbackServer server([](const std::string&) { return HttpReply("HTTP/1.1 200 OK", "ok"); });
    const std::string url =
        server.base() + "/a b/\"c\"?q=" + Utf8ToLocal(std::string_view("中 文"));
    EXPECT_EQ(TargetsSent(server, url),
              std::vector<std::string>(4, "/a%20b/%22c%22?q=%E4%B8%AD%20%E6%96%87"));
}

// Certificates are checked by every routine: a server whose certificate the
// client has no reason to trust is refused, and trusted once its CA is named.
TEST(Tls, SelfSignedServerRefusedUntilItsCaIsNamed) {
    test::SelfSignedCert cert;
    test::TlsServer server(cert, "secret");
    const std::string url = server.base() + "/x";

    std::string status;
    EXPECT_EQ(HttpRequest({.url = url, .statusText = &status}), "");
    EXPECT_EQ(status.substr(0, 3), "711");
    EXPECT_EQ(InetRequest({.url = url}), "");
    EXPECT_EQ(HttpGetBytes(url), "");

    SetExtraCaFile(cert.certFile());
    EXPECT_EQ(HttpRequest({.url = url, .statusText = &status}), "secret");
    EXPECT_EQ(status, "200 OK");
    EXPECT_EQ(InetRequest({.url = url}), "secret");
    EXPECT_EQ(HttpGetBytes(url), "secret");

    // The name must match too: the certificate is for 127.0.0.1, not localhost.
    EXPECT_EQ(HttpRequest({.url = "https://localhost:" + std::to_string(server.port()) + "/x",
                           .statusText = &status}),
              "");
    SetExtraCaFile("");
    EXPECT_EQ(HttpGetBytes(url), "");
}

// A redirect may go from http to https and stay on https, never back down.
TEST(Tls, RedirectFromHttpsToHttpIsNotFollowed) {
    test::SelfSignedCert cert;
    test::TlsServer server(cert, "secret");
    LoopbackServer plain([](const std::string&) { return HttpReply("HTTP/1.1 200 OK", "plain"); });
    SetExtraCaFile(cert.certFile());
    const std::string down = server.base() + "/redirect?to=" + plain.base() + "/p";
    std::string status, location;
    EXPECT_EQ(HttpRequest({.url = down, .location = &location, .statusText = &status}), "");
    EXPECT_EQ(status, "302 Found");
    EXPECT_EQ(location, plain.base() + "/p");
    std::string headers;
    EXPECT_EQ(InetRequest({.url = down, .responseHeaders = &headers}), "");
    EXPECT_TRUE(headers.starts_with("HTTP/1.1 302 Found\r\n")) << headers;
    EXPECT_EQ(HttpGetBytes(down), "");
    EXPECT_TRUE(plain.requests().empty());

    LoopbackServer toSecure([&server](const std::string&) {
        return HttpReply("HTTP/1.1 301 Moved Permanently", "",
                         {"Location: " + server.base() + "/redirect?to=" + server.base() + "/s"});
    });
    EXPECT_EQ(HttpRequest({.url = toSecure.base() + "/", .statusText = &status}), "secret");
    EXPECT_EQ(status, "200 OK");
    SetExtraCaFile("");
}

// The time-out of the blocking requests: whole seconds above 0, else the
// default of 30.
TEST(Deadline, TheBlockingTimeOutTakesSecondsAboveZero) {
    for (const auto& [given, kept] : {std::pair{1, 1}, {120, 120}, {0, 30}, {-5, 30}}) {
        SetBlockingTimeoutSeconds(given);
        EXPECT_EQ(CurrentBlockingTimeoutSeconds(), kept) << given;
    }
    SetBlockingTimeoutSeconds(30);
}

// A server that keeps sending a few bytes now and then never stalls long
// enough for the time-out, but the whole exchange ends at twice the time-out.
TEST(Deadline, ATricklingServerIsCutOffAtTwiceTheTimeOut) {
    constexpr std::size_t kBody = 13 * 64;  // 13 pieces, one each half second
    LoopbackServer server([](const std::string&) {
        test::Reply reply;
        reply.bytes = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(kBody) + "\r\n\r\n";
        reply.fillerBytes = kBody;
        reply.dripChunk = 64;
        reply.dripDelay = std::chrono::milliseconds(500);
        return reply;
    });
    const std::string url = server.base() + "/";
    std::string status, bytes;
    HttpRequest({.url = url, .timeoutSeconds = 1, .statusText = &status, .responseBytes = &bytes});
    EXPECT_EQ(status, Utf8ToLocal(std::string_view("713 读取数据失败!")));
    EXPECT_LT(bytes.size(), kBody);
    SetBlockingTimeoutSeconds(1);
    EXPECT_LT(InetRequest({.url = url}).size(), kBody);
    EXPECT_EQ(HttpGetBytes(url), "");
    SetBlockingTimeoutSeconds(30);
}

// The time-out is for silence, not for the whole answer: a body that keeps
// moving is read past it, up to the deadline of twice the time-out.
TEST(Deadline, AnAnswerStillMovingAfterTheTimeOutIsReadWhole) {
    constexpr std::size_t kBody = 6 * 64;  // 6 pieces, one each half second: 3 s in all
    LoopbackServer server([](const std::string&) {
        test::Reply reply;
        reply.bytes = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(kBody) + "\r\n\r\n";
        reply.dripAfter = reply.bytes.size();
        reply.fillerBytes = kBody;
        reply.dripChunk = 64;
        reply.dripDelay = std::chrono::milliseconds(500);
        return reply;
    });
    const std::string url = server.base() + "/";
    SetBlockingTimeoutSeconds(2);
    std::string inet;
    std::thread blocking([&] { inet = InetRequest({.url = url}); });
    std::string status;
    EXPECT_EQ(HttpRequest({.url = url, .timeoutSeconds = 2, .statusText = &status}),
              std::string(kBody, 'x'));
    EXPECT_EQ(status, "200 OK");
    blocking.join();
    SetBlockingTimeoutSeconds(30);
    EXPECT_EQ(inet, std::string(kBody, 'x'));
}

// Left at their default, the time-outs wait out an answer that takes seconds.
TEST(Deadline, TheDefaultTimeOutHoldsForASlowAnswer) {
    LoopbackServer server([](const std::string&) {
        std::this_thread::sleep_for(std::chrono::milliseconds(4500));
        return HttpReply("HTTP/1.1 200 OK", "slow");
    });
    const std::string url = server.base() + "/";
    std::string inet;
    std::thread blocking([&] { inet = InetRequest({.url = url}); });
    std::string status;
    EXPECT_EQ(HttpRequest({.url = url, .statusText = &status}), "slow");
    EXPECT_EQ(status, "200 OK");
    blocking.join();
    EXPECT_EQ(inet, "slow");
}

}  // namespace
}  // namespace vantrel
