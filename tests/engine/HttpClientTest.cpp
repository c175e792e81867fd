/*
 * Runs the engine's HTTP client against a local loopback server and checks what reaches the
 * response callback: thread, success flag, status code, body and error text. Requests go out
 * through the fixture's get() helper or are built by hand, and framesUntil() then steps frames
 * until the callbacks have filled in Outcome records owned by the test. Those records are captured
 * by reference, so they must outlive the transfer or its abandonment. The client is a shared
 * instance, so limits changed by one test are put back before the next.
 */
#include "floe/network/HttpClient.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "floe/core/Director.h"
#include "floe/network/HttpRequest.h"
#include "floe/network/HttpResponse.h"
#include "support/LocalHttpServer.h"
#include "support/LogCapture.h"
#include "support/TestLabels.h"
#include "support/WorkerFrames.h"

using floe::HttpClient;
using floe::HttpRequest;
using floe::HttpResponse;
using floe_test::httpAnswer;
using floe_test::framesUntil;
using floe_test::LocalHttpServer;

namespace {

// Every byte value, so a body cut at a NUL or re-encoded shows.
std::string binaryBody(size_t size) {
  std::string body(size, '\0');
  // Multiplying by 7, which is odd, visits all 256 values in each run of 256 bytes. The sequence
  // starts at 3, reaches 255 at index 36, wraps to 6 at index 37, and has its first NUL at index
  // 219.
  for (size_t i = 0; i < size; ++i) body[i] = static_cast<char>((i * 7 + 3) & 0xFF);
  return body;
}

// A loopback port with nothing listening on it.
int closedPort() {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // The port stays 0 from the value initialisation, so bind() lets the kernel pick a free one and
  // getsockname() reads the choice back. listen() is never called on it.
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  ::close(fd);
  // The address holds the port in network byte order, while the URL needs it as a host integer.
  return ntohs(addr.sin_port);
}

// What a callback saw. The starting code of -1 differs from the 0 reported by a transfer that got
// no HTTP answer, so an unfilled record can't pass for a failed one.
struct Outcome {
  bool delivered = false;
  bool onMainThread = false;
  bool succeeded = false;
  long code = -1;
  std::string body;
  std::string error;
  std::string tag;
};

TEST_LABELS(HttpClientTest, threading);

class HttpClientTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Nothing may leave the machine through a proxy from the environment.
    setenv("no_proxy", "*", 1);
    // Environment names are case-sensitive, so both spellings are set, replacing whatever value
    // was there before.
    setenv("NO_PROXY", "*", 1);
  }
  // Tests lower the read timeout to 1 and the size limit to 1024 on the shared client; left in
  // place, those values would make later tests fail.
  void TearDown() override {
    HttpClient* client = HttpClient::getInstance();
    client->setTimeoutForConnect(HttpClient::kDefaultConnectTimeout);
    client->setTimeoutForRead(HttpClient::kDefaultTotalTimeout);
    client->setMaxResponseSize(HttpClient::kDefaultMaxResponseSize);
  }

  // Sends GET `url`; the outcome is filled in on delivery.
  HttpRequest* get(const std::string& url, Outcome& out, const std::string& tag = "") {
    HttpRequest* request = HttpRequest::create();
    request->setRequestType(HttpRequest::Type::GET);
    request->setUrl(url);
    request->setTag(tag);
    // Taken on the thread that calls get() and copied into the callback, which compares it with
    // the thread it runs on.
    std::thread::id mainThread = std::this_thread::get_id();
    request->setResponseCallback([&out, mainThread](HttpClient*, HttpResponse* response) {
      out.delivered = true;
      out.onMainThread = std::this_thread::get_id() == mainThread;
      out.succeeded = response->isSucceed();
      out.code = response->getResponseCode();
      const std::vector<char>& data = response->getResponseData();
      // Copying by iterator range keeps embedded NUL bytes, which a C string copy would cut at.
      out.body.assign(data.begin(), data.end());
      out.error = response->getErrorBuffer();
      out.tag = response->getHttpRequest()->getTag();
    });
    HttpClient::getInstance()->send(request);
    // The caller gets no reference of its own; a test that looks at the request after delivery or
    // shutdown must retain() it.
    return request;
  }
};

TEST_F(HttpClientTest, AnswersArriveOnTheMainThreadWithTheirBodies) {
  const std::string body = binaryBody(100000);
  LocalHttpServer server({
      {"/ok", httpAnswer("200 OK", body)},
      {"/missing", httpAnswer("404 Not Found", "no such page")},
      {"/moved", httpAnswer("302 Found", "", "Location: /ok\r\n")},
      {"/to-file", httpAnswer("302 Found", "", "Location: file:///etc/hostname\r\n")},
  });
  ASSERT_NE(server.port(), 0);

  struct Case {
    std::string url;
    bool succeeded;
    long code;
    std::string body;
    std::string errorFragment;
  };
  // A 404 counts as failed yet still delivers its code and body. The refused redirect keeps the
  // 302 that was received, while requests that never got an HTTP answer report 0. The fragment
  // "rotocol" matches with either a capital or a small first letter.
  const Case cases[] = {
      {server.url("/ok"), true, 200, body, ""},
      {server.url("/missing"), false, 404, "no such page", "404"},
      {server.url("/moved"), true, 200, body, ""},
      // A redirect must not make the client read a local file.
      {server.url("/to-file"), false, 302, "", "rotocol"},
      {"http://127.0.0.1:" + std::to_string(closedPort()) + "/", false, 0, "", ""},
      {"file:///etc/hostname", false, 0, "", "http"},
      {"not even an address", false, 0, "", "http"},
  };
  // Sized once before anything is sent, because each callback keeps a reference to its element and
  // growing the vector would leave those references dangling.
  std::vector<Outcome> outcomes(std::size(cases));
  // The index travels as the tag, so each answer can be matched to its request even when they
  // finish in another order.
  for (size_t i = 0; i < std::size(cases); ++i) get(cases[i].url, outcomes[i], std::to_string(i));

  ASSERT_TRUE(framesUntil([&] {
    for (const Outcome& o : outcomes)
      if (!o.delivered) return false;
    return true;
  }, 15));
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].url);
    const Outcome& o = outcomes[i];
    EXPECT_TRUE(o.onMainThread);
    EXPECT_EQ(o.tag, std::to_string(i));
    EXPECT_EQ(o.succeeded, cases[i].succeeded);
    EXPECT_EQ(o.code, cases[i].code);
    // Compared inside EXPECT_TRUE so a mismatch prints the size and not 100000 binary bytes.
    EXPECT_TRUE(o.body == cases[i].body) << "body of " << o.body.size() << " bytes";
    EXPECT_EQ(o.succeeded, o.error.empty()) << o.error;
    EXPECT_NE(o.error.find(cases[i].errorFragment), std::string::npos) << o.error;
  }
}

TEST_F(HttpClientTest, PostSendsItsBodyAndHeaders) {
  LocalHttpServer server({});
  ASSERT_NE(server.port(), 0);
  Outcome first;
  HttpRequest* request = get(server.url("/echo"), first);
  // Changes after send() do not reach the transfer.
  request->setRequestType(HttpRequest::Type::POST);
  request->setHeaders({"X-Probe: late"});

  Outcome outcome;
  request = HttpRequest::create();
  request->setRequestType(HttpRequest::Type::POST);
  request->setUrl(server.url("/echo"));
  request->setHeaders({"X-Probe: 7"});
  // The length is explicit because the text has a NUL at index 6; without it the string would end
  // there, with 6 bytes and not 10.
  const std::string payload("a=1&b=\0two", 10);
  request->setRequestData(payload.data(), payload.size());
  request->setResponseCallback([&outcome](HttpClient*, HttpResponse* response) {
    outcome.delivered = true;
    outcome.succeeded = response->isSucceed();
    outcome.body.assign(response->getResponseData().begin(), response->getResponseData().end());
  });
  HttpClient::getInstance()->send(request);

  ASSERT_TRUE(framesUntil([&] { return outcome.delivered && first.delivered; }, 15));
  EXPECT_TRUE(outcome.succeeded);
  EXPECT_EQ(outcome.body, "POST 7 " + payload);
  // The echo is the method, the X-Probe value and the body, parted by spaces. The first request
  // had neither header nor body when it was sent, which leaves "GET" and two spaces.
  EXPECT_EQ(first.body, "GET  ");
}

TEST_F(HttpClientTest, BodiesOverTheLimitFailWithoutPartialData) {
  const std::string body = binaryBody(4096);
  // With no Content-Length, the body ends when the connection closes, so its size shows only as
  // the bytes arrive.
  std::string undeclared = "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + body;
  LocalHttpServer server({{"/declared", httpAnswer("200 OK", body)}, {"/undeclared", undeclared}});
  ASSERT_NE(server.port(), 0);
  HttpClient::getInstance()->setMaxResponseSize(1024);

  Outcome declared, streamed;
  get(server.url("/declared"), declared);
  get(server.url("/undeclared"), streamed);
  ASSERT_TRUE(framesUntil([&] { return declared.delivered && streamed.delivered; }, 15));
  for (const Outcome* o : {&declared, &streamed}) {
    EXPECT_FALSE(o->succeeded);
    // Not even the first 1024 bytes, which were within the limit, are handed over.
    EXPECT_TRUE(o->body.empty());
    EXPECT_NE(o->error.find("larger than 1024"), std::string::npos) << o->error;
  }
}

TEST_F(HttpClientTest, ASilentServerTimesOutWhileFramesGoOn) {
  LocalHttpServer server({});
  ASSERT_NE(server.port(), 0);
  HttpClient::getInstance()->setTimeoutForRead(1);

  Outcome hung;
  get(server.url("/hang"), hung);
  uint64_t framesBefore = floe::Director::getInstance()->getTotalFrames();
  ASSERT_TRUE(framesUntil([&] { return hung.delivered; }, 10));
  // The counter must rise by more than 10 while the request hangs, for example from 50 to at least
  // 61. A transfer that blocked the main loop would hold it still.
  EXPECT_GT(floe::Director::getInstance()->getTotalFrames(), framesBefore + 10);
  EXPECT_FALSE(hung.succeeded);
  EXPECT_FALSE(hung.error.empty());
}

TEST_F(HttpClientTest, ShutdownAbandonsTransfersInFlightAndReleasesThem) {
  LocalHttpServer server({{"/ok", httpAnswer("200 OK", "fine")}});
  ASSERT_NE(server.port(), 0);

  Outcome hung;
  HttpRequest* request = get(server.url("/hang"), hung);
  // Keeps the request alive so its reference count can still be read once the client and the pool
  // have let go.
  request->retain();
  auto started = std::chrono::steady_clock::now();
  HttpClient::destroyInstance();
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(3));
  EXPECT_EQ(request->getReferenceCount(), 2u) << "the client let go of it (the pool holds one)";
  // Stepping the director empties the pool, which drops the count from 2 to the test's own 1, and
  // gives a wrongly queued callback the chance to show itself.
  floe::Director::getInstance()->advance(0.1);
  EXPECT_FALSE(hung.delivered);
  EXPECT_EQ(request->getReferenceCount(), 1u);
  request->release();

  // The client works again afterwards.
  Outcome ok;
  get(server.url("/ok"), ok);
  ASSERT_TRUE(framesUntil([&] { return ok.delivered; }, 15));
  EXPECT_TRUE(ok.succeeded);
  EXPECT_EQ(ok.body, "fine");
}

}  // namespace
