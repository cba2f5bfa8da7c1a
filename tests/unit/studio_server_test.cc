// The studio through a real socket on 127.0.0.1, with Beast's own HTTP client: one request of
// each kind, and eight clients editing at once, every edit of which reaches the table and, after a
// save, the file.
#include <gtest/gtest.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <nlohmann/json.hpp>
#include <thread>

#include "kit/game_file.h"
#include "memory_files.h"
#include "studio/assets.h"
#include "studio/server.h"
#include "studio/session.h"
#include "table/picture.h"
#include "test_files.h"

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

constexpr char kToken[] = "fedcba9876543210fedcba9876543210";

// A keep-alive connection to the studio.
class Client {
 public:
  explicit Client(int port) : port_(port), socket_(io_) {
    socket_.connect(
        tcp::endpoint(asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port)));
  }
  http::response<http::string_body> send(http::verb verb, const std::string& target,
                                         const std::string& body = "", bool signed_in = true) {
    http::request<http::string_body> request{verb, target, 11};
    request.set(http::field::host, "127.0.0.1:" + std::to_string(port_));
    if (signed_in) request.set(http::field::authorization, std::string("Bearer ") + kToken);
    if (verb == http::verb::post) request.set(http::field::content_type, "application/json");
    request.body() = body;
    request.prepare_payload();
    request.keep_alive(true);
    // A server that refuses a body answers before it has all of it, and closes: what it said is
    // still there to read.
    beast::error_code ignored;
    http::write(socket_, request, ignored);
    http::response<http::string_body> response;
    http::read(socket_, buffer_, response);
    return response;
  }

 private:
  int port_;
  asio::io_context io_;
  tcp::socket socket_;
  beast::flat_buffer buffer_;

 public:
  // Whether the server has closed this connection.
  bool closed() {
    char byte;
    beast::error_code error;
    socket_.read_some(asio::buffer(&byte, 1), error);
    return error == asio::error::eof;
  }
};

class StudioServer : public testing::Test {
 protected:
  StudioServer() {
    files.files["tizal.1"] = test_files::random_bytes(kit::kMinimumGameFileLength, 9);
    session = std::make_unique<studio::Session>(files, "tizal.1", false);
    handler = std::make_unique<studio::Handler>(
        *session, studio::Picture{table::builtin_template(), true, ""}, kToken,
        studio::page_assets());
    server = std::make_unique<studio::Server>(
        [this](const studio::Request& r) { return handler->handle(r); });
    port = server->listen(0);
    handler->set_port(port);
    server->start();
  }
  ~StudioServer() override { server->stop(); }

  fakes::MemoryFileSystem files;
  std::unique_ptr<studio::Session> session;
  std::unique_ptr<studio::Handler> handler;
  std::unique_ptr<studio::Server> server;
  int port = 0;
};

TEST_F(StudioServer, AnswersOnLoopbackAndRefusesBodiesOverOneMegabyte) {
  ASSERT_GT(port, 0);
  Client client(port);
  EXPECT_EQ(200, client.send(http::verb::get, "/api/state").result_int());
  EXPECT_EQ(403, client.send(http::verb::get, "/api/state", "", false).result_int());
  const auto page = client.send(http::verb::get, "/");
  EXPECT_EQ(200, page.result_int());
  EXPECT_NE(std::string::npos, page.body().find("<script type=\"module\" src=\"/studio.js\">"));
  const auto edit =
      client.send(http::verb::post, "/api/edit",
                  R"({"edits":[{"team":5,"slot":"hair","red":1,"green":2,"blue":3}]})");
  EXPECT_EQ(200, edit.result_int()) << edit.body();
  EXPECT_EQ(kit::encode_word({1, 2, 3}), kit::slot_word(session->working(), 5, 0));
  Client big(port);
  EXPECT_EQ(413,
            big.send(http::verb::post, "/api/edit", std::string((1 << 20) + 10, ' ')).result_int());
  EXPECT_EQ(kit::encode_word({1, 2, 3}), kit::slot_word(session->working(), 5, 0));
}

TEST_F(StudioServer, StopEndsTheConnectionsThatWaitForTheirNextRequest) {
  Client idle(port);
  ASSERT_EQ(200, idle.send(http::verb::get, "/api/state").result_int());
  server->stop();  // returns only once no connection is left
  EXPECT_TRUE(idle.closed());
}

TEST_F(StudioServer, EightClientsEditingAtOnceLoseNoEdit) {
  constexpr int kClients = 8, kEdits = 2000;
  // Client c owns the slots whose number is c modulo 8, and sets them one after the other, round
  // and round: no slot is another client's.
  constexpr int kCells = kit::kTeamCount * kit::kSlotCount;
  auto cell_of = [](int client, int n) {
    const int owned = (kCells - client + kClients - 1) / kClients;
    return client + kClients * (n % owned);
  };
  auto value = [](int client, int n) { return kit::Components(n % 32, client, (n / 32) % 32); };
  std::vector<std::thread> clients;
  std::vector<int> failures(kClients, 0);
  for (int c = 0; c < kClients; ++c) {
    clients.emplace_back([&, c] {
      Client client(port);
      for (int n = 0; n < kEdits; ++n) {
        const int cell = cell_of(c, n);
        const kit::Components colour = value(c, n);
        const nlohmann::json body = {{"edits",
                                      {{{"team", cell / kit::kSlotCount + 1},
                                        {"slot", kit::kSlots[cell % kit::kSlotCount].name},
                                        {"red", colour.red},
                                        {"green", colour.green},
                                        {"blue", colour.blue}}}}};
        if (client.send(http::verb::post, "/api/edit", body.dump()).result_int() != 200)
          ++failures[c];
      }
    });
  }
  for (std::thread& t : clients) t.join();
  for (int c = 0; c < kClients; ++c) EXPECT_EQ(0, failures[c]) << "client " << c;
  // The last edit of each slot is what the table holds.
  std::vector<int> last(kCells, -1);
  std::vector<uint16_t> want(last.size());
  for (int c = 0; c < kClients; ++c)
    for (int n = 0; n < kEdits; ++n) {
      const int cell = cell_of(c, n);
      want[cell] = kit::encode_word(value(c, n));
      last[cell] = n;
    }
  Client client(port);
  ASSERT_EQ(200, client.send(http::verb::post, "/api/save", "{}").result_int());
  kit::TeamTable on_disk{};
  ASSERT_EQ(1, kit::LoadFile2(files, "tizal.1", on_disk));
  for (size_t cell = 0; cell < last.size(); ++cell) {
    if (last[cell] < 0) continue;
    const int team = int(cell) / kit::kSlotCount + 1, slot = int(cell) % kit::kSlotCount;
    ASSERT_EQ(want[cell], kit::slot_word(session->working(), team, slot)) << team << " " << slot;
    ASSERT_EQ(want[cell], kit::slot_word(on_disk, team, slot)) << team << " " << slot;
  }
}

}  // namespace
