// HTTP against a real server on loopback: answers, the faults a server can throw at the game,
// pictures, "file:" confinement and being offline.
#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <filesystem>
#include <fstream>

#include "platform/net/reachability.hpp"
#include "platform/scene/reflect.hpp"
#include "platform/ui/texture.hpp"
#include "tests/net/loopback_server.hpp"

using namespace platform;
using net_test::Await;
using net_test::LoopbackServer;

namespace {

std::string PngOf(int width, int height) {
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4, 200);
  std::string out;
  stbi_write_png_to_func([](void* ctx, void* data, int size) { static_cast<std::string*>(ctx)->append(static_cast<char*>(data), size); },
                         &out, width, height, 4, rgba.data(), width * 4);
  return out;
}

/// A PNG signature and header chunk declaring `width` × `height`, with no picture data behind it.
std::string PngHeaderOnly(std::uint32_t width, std::uint32_t height) {
  // The explicit lengths here and below count bytes instead of stopping at a zero byte; the header
  // tail would otherwise lose its last three.
  std::string s("\x89PNG\r\n\x1a\n", 8);
  auto be32 = [&](std::uint32_t v) {
    // Most significant byte first, as PNG stores its numbers: 5000 is 0x1388 and becomes 00 00 13
    // 88.
    for (int shift = 24; shift >= 0; shift -= 8) s.push_back(static_cast<char>((v >> shift) & 0xFF));
  };
  // Length of the chunk's data alone: 4 bytes of width, 4 of height and the 5 that follow.
  be32(13);
  s += "IHDR";
  be32(width);
  be32(height);
  s += std::string("\x08\x06\x00\x00\x00", 5);
  be32(0);  // checksum, not checked before the size is
  return s;
}

// Gives each test its own server on a fresh port, online and with default options. TearDown
// repeats the reset so that a short time-out or the offline state set by one test cannot reach the
// next.
class HttpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Reachability::Set(NetworkReachability::Lan);
    Http::SetOptions(HttpOptions{});
  }
  void TearDown() override {
    Http::SetOptions(HttpOptions{});
    Reachability::Set(NetworkReachability::Lan);
  }
  LoopbackServer server;
};

TEST_F(HttpTest, ADocumentArrivesOnlyWhenHandedOver) {
  server.Serve("/doc.xml", "<GameData/>");
  auto request = Http::Get(server.Url("/doc.xml"));
  // Holds even if the server has already answered, because nothing has called Http::Deliver yet.
  EXPECT_FALSE(request->isDone());
  ASSERT_TRUE(Await(*request));
  EXPECT_TRUE(request->succeeded()) << request->error();
  EXPECT_EQ(request->status(), 200);
  EXPECT_EQ(request->text(), "<GameData/>");
  EXPECT_EQ(Http::pendingCount(), 0u);
}

TEST_F(HttpTest, EveryFaultOfTheServerEndsInAnErrorText) {
  struct Case {
    std::string path;
    std::string errorContains;
    // The last status received outlives the failure: 200 for a body that was cut short, 302 for a
    // redirect that was not followed to an end.
    int status;
  };
  const Case cases[] = {
      {"/status/404", "HTTP 404", 404},
      {"/status/500", "HTTP 500", 500},
      {"/truncated", "", 200},              // curl names the short body in its own words
      {"/huge", "larger than 1048576", 200},  // a 50 MB stream is cut at the cap
      {"/loop", "redirect", 302},
      {"/to-file", "", 302},                // a redirect may only go to http or https
  };
  for (const Case& c : cases) {
    auto request = Http::Get(server.Url(c.path));
    ASSERT_TRUE(Await(*request)) << c.path;
    EXPECT_FALSE(request->succeeded()) << c.path;
    // Needed beside the search below, which finds an empty entry in any text, even in a missing
    // error.
    EXPECT_FALSE(request->error().empty()) << c.path;
    EXPECT_NE(request->error().find(c.errorContains), std::string::npos) << c.path << ": " << request->error();
    EXPECT_EQ(request->status(), c.status) << c.path;
  }
}

TEST_F(HttpTest, ASilentServerEndsAtTheConfiguredTimeOut) {
  HttpOptions options;
  // Far below the 30 s the /silent handler waits and the minute Await allows, so the error can be
  // told apart from a late answer or a hung test.
  options.totalTimeoutMs = 300;
  Http::SetOptions(options);
  auto request = Http::Get(server.Url("/silent"));
  ASSERT_TRUE(Await(*request));
  EXPECT_FALSE(request->succeeded());
  EXPECT_NE(request->error().find("timed out"), std::string::npos) << request->error();
}

TEST_F(HttpTest, OnlyADecodedPictureWithinTheSizeCapCounts) {
  server.Serve("/good.png", PngOf(16, 8), "image/png");
  // Arrives with status 200 and a picture's content type, so the bytes themselves have to give it
  // away.
  server.Serve("/page.png", "<html><body>Not found</body></html>", "image/png");
  // Decoded at 4 bytes a pixel this would take 40 GB, so the declared size has to be judged before
  // memory is set aside for it.
  server.Serve("/giant.png", PngHeaderOnly(100000, 100000), "image/png");
  // Only 400,000 bytes if decoded: the case is one overlong side, not the total size.
  server.Serve("/wide.png", PngHeaderOnly(5000, 20), "image/png");
  // The 8-byte signature and 25-byte header chunk survive the cut, so the size still reads as 16 ×
  // 8 and the file breaks off after that.
  server.Serve("/broken.png", PngOf(16, 8).substr(0, 60), "image/png");

  auto good = Http::GetPicture(server.Url("/good.png"));
  ASSERT_TRUE(Await(*good));
  ASSERT_TRUE(good->succeeded()) << good->error();
  // Stops the test here on a null texture, which the next lines would dereference.
  ASSERT_TRUE(good->texture());
  EXPECT_EQ(good->texture()->width(), 16);
  EXPECT_EQ(good->texture()->height(), 8);

  for (const char* path : {"/page.png", "/giant.png", "/wide.png", "/broken.png", "/status/404"}) {
    auto bad = Http::GetPicture(server.Url(path));
    ASSERT_TRUE(Await(*bad)) << path;
    EXPECT_FALSE(bad->succeeded()) << path;
    EXPECT_FALSE(bad->texture()) << path;
  }
}

TEST_F(HttpTest, OfflineEveryRequestFailsAtTheNextHandOver) {
  server.Serve("/doc.xml", "<GameData/>");
  Reachability::Set(NetworkReachability::None);
  auto request = Http::Get(server.Url("/doc.xml"));
  // Needs no network to be read, yet being offline has to fail it with the same error as a web
  // address.
  auto picture = Http::GetPicture("file:remote/a.png");
  // A single hand-over instead of Await: the offline failure must be ready without waiting for any
  // transfer.
  Http::Deliver();
  ASSERT_TRUE(request->isDone());
  ASSERT_TRUE(picture->isDone());
  EXPECT_EQ(request->error(), "no network connection");
  EXPECT_EQ(picture->error(), "no network connection");
}

class FileAddressTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = std::filesystem::temp_directory_path() / ("http_file_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "assets/remote");
    std::ofstream(root / "assets/remote/a.xml") << "<games/>";
    std::ofstream(root / "secret.txt") << "secret";
    // Read before SetRoot replaces it; TearDown puts it back before deleting the directory.
    previousRoot = Resources::Root();
    Resources::SetRoot((root / "assets").string());
    Reachability::Set(NetworkReachability::Lan);
  }
  void TearDown() override {
    Resources::SetRoot(previousRoot);
    std::filesystem::remove_all(root);
  }
  std::filesystem::path root;
  std::string previousRoot;
};

TEST_F(FileAddressTest, OnlyFilesUnderTheAssetsAreServed) {
  const std::string assets = (root / "assets").string();
  const std::string inside = assets + "/remote/a.xml";
  struct Case {
    std::string url;
    std::string path;  // empty: refused
  };
  // Accepted spellings all come out as the same plain path, with "./" removed.
  // "file:remote/../../secret.txt" climbs from assets/remote to the directory above assets and is
  // refused. The address with "X" after the assets path begins with the same characters but names
  // a sibling folder, so comparing bare prefixes would wrongly accept it. The assets folder itself
  // is refused too, as is a host other than localhost.
  const Case cases[] = {
      {"file:remote/a.xml", inside},
      {"file://" + inside, inside},
      {"file://localhost" + inside, inside},
      {"file:remote/./a.xml", inside},
      {"file:../secret.txt", ""},
      {"file:remote/../../secret.txt", ""},
      {"file://" + assets + "/../secret.txt", ""},
      {"file:///etc/passwd", ""},
      {"file://evil.example" + inside, ""},
      {"file://" + assets + "X/remote/a.xml", ""},
      {"file:remote/%2e%2e/%2e%2e/secret.txt", ""},
      {"file://" + assets, ""},
      {"https://example.com/a.xml", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Http::AssetPathOf(c.url), c.path) << c.url;

  auto served = Http::Get("file:remote/a.xml");
  auto escaped = Http::Get("file:../secret.txt");
  auto absolute = Http::Get("file:///etc/passwd");
  EXPECT_FALSE(served->isDone());  // handed over with the next frame, like an answer from the network
  Http::Deliver();
  EXPECT_TRUE(served->succeeded()) << served->error();
  EXPECT_EQ(served->text(), "<games/>");
  for (auto* refused : {&escaped, &absolute}) {
    // A refused address still gives a request object, and it ends at the same hand-over as the
    // served one.
    ASSERT_TRUE((*refused)->isDone());
    EXPECT_FALSE((*refused)->succeeded());
    EXPECT_TRUE((*refused)->text().empty());
  }
}

}  // namespace

// Needs no server, as Resolve works on the text alone. The base loses its last segment and query,
// then the address is applied: /config/ads2018/allcomman.xml leaves /config/ads2018/, two steps up
// reach the root, and promotion/pictures/a.png is added there. An address with its own scheme
// replaces the base entirely.
TEST(HttpResolve, AddressesWithinADocumentAreRelativeToIt) {
  struct Case {
    const char* base;
    const char* address;
    const char* resolved;
  };
  const Case cases[] = {
      {"http://h:8080/promotion/PromotionXmls/Racing.xml", "../pictures/a.png", "http://h:8080/promotion/pictures/a.png"},
      {"http://h/config/ads2018/allcomman.xml", "../../promotion/pictures/a.png", "http://h/promotion/pictures/a.png"},
      {"http://h/a/b.xml", "/c/d.png", "http://h/c/d.png"},
      {"http://h/a/b.xml", "pics/./d.png", "http://h/a/pics/d.png"},
      {"http://h/a/b.xml", "../../../../x.png", "http://h/x.png"},  // never above the server's root
      {"http://h/a/b.xml?v=2", "c.png", "http://h/a/c.png"},
      {"http://h", "c.png", "http://h/c.png"},
      {"http://h/a/b.xml", "https://cdn/x.png", "https://cdn/x.png"},
      {"file:///srv/assets/remote/promotion/PromotionXmls/Racing.xml", "../pictures/a.png",
       "file:///srv/assets/remote/promotion/pictures/a.png"},
      {"file:remote/config/ads2018/allcomman.xml", "../../promotion/p.png", "file:remote/promotion/p.png"},
      {"http://h/a/b.xml", "", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Http::Resolve(c.base, c.address), c.resolved) << c.base << " + " << c.address;
}

namespace {

/// A self-signed certificate for 127.0.0.1: what no trusted authority vouches for.
struct SelfSigned {
  SelfSigned() {
    key = EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256");
    cert = X509_new();
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    X509_gmtime_adj(X509_getm_notBefore(cert), 0);
    X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
    X509_set_pubkey(cert, key);
    // Points into the certificate, which keeps ownership: the entry added below changes the
    // subject in place, and the name is not freed separately.
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    // Issuer equal to subject is what makes the certificate self-signed.
    X509_set_issuer_name(cert, name);
    // Comes last because the signature covers the fields set above; changing one afterwards would
    // invalidate it.
    X509_sign(cert, key, EVP_sha256());
  }
  ~SelfSigned() {
    // The certificate holds its own reference to the key, so both are released here.
    X509_free(cert);
    EVP_PKEY_free(key);
  }
  EVP_PKEY* key = nullptr;
  X509* cert = nullptr;
};

TEST_F(HttpTest, AServerWhoseCertificateIsNotTrustedIsRefused) {
  // Declared before the server so that the certificate and key are destroyed after it.
  SelfSigned identity;
  httplib::SSLServer tls(identity.cert, identity.key);
  tls.Get("/doc.xml", [](const httplib::Request&, httplib::Response& res) { res.set_content("<GameData/>", "application/xml"); });
  tls.set_keep_alive_max_count(1);
  // Binding before the thread starts makes the port known for the address below.
  const int port = tls.bind_to_any_port("127.0.0.1");
  std::thread thread([&] { tls.listen_after_bind(); });
  while (!tls.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));

  auto request = Http::Get("https://127.0.0.1:" + std::to_string(port) + "/doc.xml");
  // Kept instead of asserted at once: a failing ASSERT returns from the test, and destroying a
  // thread that is not joined ends the whole process. The server is therefore stopped and joined
  // first.
  const bool done = Await(*request);
  tls.stop();
  thread.join();
  ASSERT_TRUE(done);
  EXPECT_FALSE(request->succeeded());
  EXPECT_TRUE(request->text().empty());
  EXPECT_NE(request->error().find("certificate"), std::string::npos) << request->error();
}

}  // namespace
