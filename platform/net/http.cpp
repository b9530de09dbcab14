/*
 * Fetches documents and pictures from http, https and "file:" addresses and hands the answers back
 * when Deliver runs. A call creates a request for the caller and a job for the work. Network jobs
 * go to a worker thread that drives libcurl, while file reads and refusals are settled within the
 * call. Both routes end in one queue of finished jobs, which Deliver empties into the requests.
 * The worker's mutex guards the queues, the stop flag and the counter. The address helpers join
 * relative addresses to a base and map "file:" addresses to paths under the resource root.
 */
#include "platform/net/http.hpp"

#include <curl/curl.h>
#include <stb_image.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/net/reachability.hpp"
#include "platform/scene/engine.hpp"
#include "platform/scene/reflect.hpp"
#include "platform/ui/texture.hpp"

namespace platform {
namespace {
namespace fs = std::filesystem;

/// What a transfer produced; filled off the main thread, copied into its request by Deliver.
struct Outcome {
  // Empty means success so far; Finish and Deliver both test it before they handle a picture.
  std::string error;
  int status = 0;
  std::string body;
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;
};

// Has one owner at a time: Start, then for network jobs the inbox and the worker's running list,
// then the finished queue and Deliver. That is why its fields are used without a lock.
struct Job {
  std::shared_ptr<HttpRequest> request;  // only its reference count is touched off the main thread
  std::string url;
  HttpRequest::Kind kind;
  HttpOptions options;
  Outcome outcome;
  std::size_t cap = 0;
  bool overCap = false;
  void* easy = nullptr;  // the transfer's curl handle while it runs
  // Curl writes into this buffer during the transfer, so the job has to outlive its easy handle.
  char curlError[CURL_ERROR_SIZE] = {};
};

bool StartsWith(const std::string& s, std::string_view prefix) { return s.rfind(prefix, 0) == 0; }

/// Only PNG and JPEG are decoded: stb's other readers are not for outside input.
bool IsPngOrJpeg(const std::string& bytes) {
  static constexpr unsigned char kPng[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  static constexpr unsigned char kJpeg[] = {0xFF, 0xD8, 0xFF};
  auto has = [&](const unsigned char* sig, std::size_t n) {
    return bytes.size() >= n && std::equal(sig, sig + n, reinterpret_cast<const unsigned char*>(bytes.data()));
  };
  return has(kPng, sizeof kPng) || has(kJpeg, sizeof kJpeg);
}

/// Decodes a picture body into `out`, or sets its error. The size comes from the header first.
void DecodePicture(Outcome& out, const HttpOptions& options) {
  const auto* data = reinterpret_cast<const stbi_uc*>(out.body.data());
  const int length = static_cast<int>(out.body.size());
  int w = 0, h = 0, channels = 0;
  if (!IsPngOrJpeg(out.body) || !stbi_info_from_memory(data, length, &w, &h, &channels)) {
    out.error = "not a PNG or JPEG picture";
    return;
  }
  // Checked from the header before the full decode, so a small file that declares huge dimensions
  // is refused before memory for its pixels is allocated.
  if (w <= 0 || h <= 0 || w > options.pictureSideCap || h > options.pictureSideCap) {
    out.error = "picture of " + std::to_string(w) + " x " + std::to_string(h) + " pixels is larger than " +
                std::to_string(options.pictureSideCap) + " a side";
    return;
  }
  stbi_uc* pixels = stbi_load_from_memory(data, length, &w, &h, &channels, 4);
  if (!pixels) {
    out.error = "picture does not decode";
    return;
  }
  out.width = w;
  out.height = h;
  // Four channels were requested, so there are 4 bytes per pixel whatever the file holds: 64 x 32
  // gives 8192 bytes. The cast comes first so that the product is computed in size_t.
  out.rgba.assign(pixels, pixels + static_cast<std::size_t>(w) * h * 4);
  stbi_image_free(pixels);
  out.body.clear();
}

/// The part of the job that both the network and "file:" share once the body is in.
void Finish(Job& job) {
  // A job that already failed, such as a 404 whose body is an error page, is not decoded and keeps
  // its first error.
  if (job.outcome.error.empty() && job.kind == HttpRequest::Kind::Picture) DecodePicture(job.outcome, job.options);
}

std::string CapText(std::size_t cap) { return "body larger than " + std::to_string(cap) + " bytes"; }

/// The worker: one thread, one curl multi handle, woken when a job comes in.
class Worker {
 public:
  ~Worker() { Stop(); }

  void Submit(std::unique_ptr<Job> job) {
    {
      std::lock_guard lock(mutex_);
      Start();
      inbox_.push_back(std::move(job));
      ++inFlight_;
    }
    // The worker may be asleep in curl_multi_poll; without the wakeup a new job could wait up to a
    // second.
    if (multi_) curl_multi_wakeup(multi_);
  }

  /// A job finished without the network ("file:", refused addresses): handed over at the next Deliver.
  void Complete(std::unique_ptr<Job> job) {
    std::lock_guard lock(mutex_);
    done_.push_back(std::move(job));
  }

  std::vector<std::unique_ptr<Job>> TakeDone() {
    std::lock_guard lock(mutex_);
    // Moves the whole batch out, so the lock is not held while Deliver creates textures.
    std::vector<std::unique_ptr<Job>> out(std::make_move_iterator(done_.begin()), std::make_move_iterator(done_.end()));
    done_.clear();
    return out;
  }

  std::size_t Pending() {
    std::lock_guard lock(mutex_);
    return inFlight_ + done_.size();
  }

  void Stop() {
    std::thread thread;
    {
      std::lock_guard lock(mutex_);
      if (!thread_.joinable()) return;
      stop_ = true;
      // The thread is moved out and joined after the lock is released, because Run takes the same
      // mutex to see `stop_`; joining with it held would deadlock. The emptied `thread_` also lets
      // a later Submit start again.
      thread = std::move(thread_);
    }
    curl_multi_wakeup(multi_);
    thread.join();
    std::lock_guard lock(mutex_);
    // Only after the join: Run uses the multi handle to its end and takes its remaining easy
    // handles off it on the way out.
    curl_multi_cleanup(multi_);
    multi_ = nullptr;
    inbox_.clear();
    inFlight_ = 0;
    stop_ = false;
  }

 private:
  // Called with the mutex held.
  void Start() {
    if (thread_.joinable()) return;
    // A function-local static, so curl's global set-up runs once per process even when the worker
    // is stopped and started again.
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    (void)initialised;
    multi_ = curl_multi_init();
    thread_ = std::thread([this] { Run(); });
  }

  static std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* job = static_cast<Job*>(user);
    const std::size_t n = size * count;
    // With a cap of 1000 and 900 bytes held, a chunk of 200 stops the transfer, while one of 100
    // still fits. The flag lets Conclude report the cap instead of curl's write error.
    if (job->outcome.body.size() + n > job->cap) {
      job->overCap = true;
      return 0;  // aborts the transfer
    }
    job->outcome.body.append(data, n);
    return n;
  }

  CURL* MakeEasy(Job& job) {
    CURL* easy = curl_easy_init();
    curl_easy_setopt(easy, CURLOPT_URL, job.url.c_str());
    curl_easy_setopt(easy, CURLOPT_PRIVATE, &job);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Worker::OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &job);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, job.curlError);
    // Transfers run on a worker thread, where curl must not use signals for its timeouts.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are held to the same two schemes, so a server cannot send the transfer on to a
    // "file:" address.
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, static_cast<long>(job.options.maxRedirects));
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(job.options.connectTimeoutMs));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(job.options.totalTimeoutMs));
    // Refuses early when the server announces a larger size; OnBody counts the bytes that really
    // arrive, which also covers answers without a length.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(job.cap));
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    return easy;
  }

  void Run() {
    std::vector<std::unique_ptr<Job>> running;
    for (;;) {
      {
        std::lock_guard lock(mutex_);
        if (stop_) break;
        while (!inbox_.empty()) {
          running.push_back(std::move(inbox_.front()));
          inbox_.pop_front();
          // Curl keeps raw pointers to the job. They stay good when `running` grows or the job
          // changes queues, since only the unique_ptr moves.
          running.back()->easy = MakeEasy(*running.back());
          curl_multi_add_handle(multi_, running.back()->easy);
        }
      }
      int active = 0;
      curl_multi_perform(multi_, &active);
      int left = 0;
      while (CURLMsg* msg = curl_multi_info_read(multi_, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        CURL* easy = msg->easy_handle;
        Job* job = nullptr;
        curl_easy_getinfo(easy, CURLINFO_PRIVATE, &job);
        // Must come before the handle is removed: the message that holds the result is not valid
        // after that.
        Conclude(*job, msg->data.result, easy);
        curl_multi_remove_handle(multi_, easy);
        curl_easy_cleanup(easy);
        auto it = std::find_if(running.begin(), running.end(), [job](auto& j) { return j.get() == job; });
        std::unique_ptr<Job> finished = std::move(*it);
        running.erase(it);
        // Decoding happens before the lock is taken, so a large picture does not hold up callers
        // of Submit, TakeDone or Pending.
        Finish(*finished);
        std::lock_guard lock(mutex_);
        done_.push_back(std::move(finished));
        --inFlight_;
      }
      // Returns on socket activity, on a wakeup or after a second. A wakeup sent before the wait
      // begins is not lost: it ends the next poll at once.
      curl_multi_poll(multi_, nullptr, 0, 1000, nullptr);
    }
    for (auto& job : running) {
      curl_multi_remove_handle(multi_, job->easy);
      curl_easy_cleanup(job->easy);
    }
  }

  static void Conclude(Job& job, CURLcode result, CURL* easy) {
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    job.outcome.status = static_cast<int>(status);
    // Tested first, because a transfer that OnBody stopped also carries a curl error, which would
    // hide the real reason.
    if (job.overCap || result == CURLE_FILESIZE_EXCEEDED) {
      job.outcome.error = CapText(job.cap);
    } else if (result != CURLE_OK) {
      job.outcome.error = job.curlError[0] ? job.curlError : curl_easy_strerror(result);
    } else if (status >= 400) {
      // Curl counts a 404 as a successful transfer here, so the status is turned into an error by
      // hand. The body is kept, and a document request still receives it as text.
      job.outcome.error = "HTTP " + std::to_string(status);
    }
  }

  std::mutex mutex_;
  std::thread thread_;
  CURLM* multi_ = nullptr;
  bool stop_ = false;
  std::deque<std::unique_ptr<Job>> inbox_;
  std::vector<std::unique_ptr<Job>> done_;
  // Jobs in the inbox or running. It drops under the same lock that adds the job to `done_`, so
  // Pending neither misses a job nor counts it twice.
  std::size_t inFlight_ = 0;
};

Worker& TheWorker() {
  static Worker worker;
  return worker;
}

HttpOptions& Options() {
  static HttpOptions options;
  return options;
}

/// Runs Http::Deliver at the start of every frame of the engine that exists.
class HttpDelivery : public EngineSystem {
 public:
  void BeginFrame() override { Http::Deliver(); }
};

void ReadAssetFile(Job& job) {
  const std::string path = Http::AssetPathOf(job.url);
  if (path.empty()) {
    job.outcome.error = "file address outside the game's assets: " + job.url;
    return;
  }
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) {
    job.outcome.error = "no such file: " + job.url;
    return;
  }
  const auto size = fs::file_size(path, ec);
  // The size is compared before reading, so a file over the cap is not loaded.
  if (ec || size > job.cap) {
    job.outcome.error = ec ? "cannot read " + job.url : CapText(job.cap);
    return;
  }
  std::ifstream in(path, std::ios::binary);
  job.outcome.body.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // A failed open leaves the stream in a fail state and the body empty; this test makes it an
  // error instead of an empty document.
  if (!in.good() && !in.eof()) job.outcome.error = "cannot read " + job.url;
}

std::shared_ptr<HttpRequest> Start(const std::string& url, HttpRequest::Kind kind) {
  auto request = std::make_shared<HttpRequest>();
  auto job = std::make_unique<Job>();
  job->request = request;
  job->url = url;
  job->kind = kind;
  // A copy, so a later SetOptions affects new requests only and the worker reads its limits
  // without a lock.
  job->options = Options();
  job->cap = kind == HttpRequest::Kind::Picture ? job->options.pictureByteCap : job->options.documentByteCap;
  if (Engine::Exists()) Engine::Get().System<HttpDelivery>();

  if (!Reachability::reachable()) {
    // Handed over at the next frame like every other answer, so callers see one behaviour.
    job->outcome.error = "no network connection";
    TheWorker().Complete(std::move(job));
  } else if (StartsWith(url, "file:")) {
    // Runs on the caller's thread, decoding included, so a large local picture costs time in this
    // call; the answer still waits for Deliver.
    ReadAssetFile(*job);
    Finish(*job);
    TheWorker().Complete(std::move(job));
  } else if (StartsWith(url, "http://") || StartsWith(url, "https://")) {
    TheWorker().Submit(std::move(job));
  } else {
    job->outcome.error = "unsupported address (only http, https and file): " + url;
    TheWorker().Complete(std::move(job));
  }
  return request;
}

}  // namespace

std::shared_ptr<HttpRequest> Http::Get(const std::string& url) {
  auto request = Start(url, HttpRequest::Kind::Document);
  // Set after the job may already have finished. This works because results reach the request
  // through Deliver, which must therefore run on the thread that calls Get; the same holds for the
  // kind set in GetPicture.
  request->url_ = url;
  return request;
}

std::shared_ptr<HttpRequest> Http::GetPicture(const std::string& url) {
  auto request = Start(url, HttpRequest::Kind::Picture);
  request->url_ = url;
  request->kind_ = HttpRequest::Kind::Picture;
  return request;
}

void Http::SetOptions(const HttpOptions& options) { Options() = options; }
const HttpOptions& Http::options() { return Options(); }

void Http::Deliver() {
  // The job keeps a reference to its request, so writing to it is valid even if the caller has let
  // go of theirs.
  for (auto& job : TheWorker().TakeDone()) {
    HttpRequest& r = *job->request;
    Outcome& o = job->outcome;
    r.status_ = o.status;
    r.error_ = std::move(o.error);
    if (r.kind_ == HttpRequest::Kind::Document) r.text_ = std::move(o.body);
    if (r.error_.empty() && r.kind_ == HttpRequest::Kind::Picture) {
      auto texture = std::make_shared<Texture2D>();
      texture->name = r.url_;
      texture->SetPixels(o.width, o.height, std::move(o.rgba));
      r.texture_ = std::move(texture);
    }
    r.done_ = true;
  }
}

std::size_t Http::pendingCount() { return TheWorker().Pending(); }
// Finished jobs stay queued for a later Deliver, unfinished ones are dropped, and the next network
// request starts a new thread.
void Http::Shutdown() { TheWorker().Stop(); }

std::string Http::Resolve(const std::string& base, const std::string& address) {
  const auto colon = address.find(':');
  if (address.empty() || (colon != std::string::npos && address.find('/') > colon)) return address;
  // The base split into its origin ("http://host:port", "file://", "file:") and its path.
  std::string origin, path;
  const auto schemeEnd = base.find(':');
  if (schemeEnd == std::string::npos) return address;
  if (base.compare(schemeEnd, 3, "://") == 0) {
    const auto pathStart = base.find('/', schemeEnd + 3);
    origin = base.substr(0, pathStart);
    path = pathStart == std::string::npos ? "/" : base.substr(pathStart);
  } else {
    origin = base.substr(0, schemeEnd + 1);
    path = base.substr(schemeEnd + 1);
  }
  path = path.substr(0, path.find_first_of("?#"));
  // Replaces what follows the base's last slash: "/a/b.json" with "c.json" gives "/a/c.json". A
  // base path without a slash has no folder, since npos + 1 is 0, and the address stands alone.
  std::string joined = address.front() == '/' ? address : path.substr(0, path.rfind('/') + 1) + address;
  std::vector<std::string> parts;
  std::size_t at = 0;
  while (at <= joined.size()) {
    auto slash = joined.find('/', at);
    if (slash == std::string::npos) slash = joined.size();
    std::string part = joined.substr(at, slash - at);
    if (part == "..") {
      // The empty first part stands for the leading slash and is not removed, so surplus steps up
      // stop at the root: "/a/../../c" becomes "/c".
      if (!parts.empty() && !parts.back().empty()) parts.pop_back();
    } else if (part != ".") {
      parts.push_back(std::move(part));
    }
    at = slash + 1;
  }
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i) out += (i ? "/" : "") + parts[i];
  if (joined.back() == '/' || joined.ends_with("/.") || joined.ends_with("/..")) out += "/";
  return origin + out;
}

std::string Http::AssetPathOf(const std::string& fileUrl) {
  if (!StartsWith(fileUrl, "file:")) return {};
  std::string rest = fileUrl.substr(5);
  std::string path;
  if (StartsWith(rest, "//")) {
    rest = rest.substr(2);
    const auto slash = rest.find('/');
    if (slash == std::string::npos) return {};
    const std::string host = rest.substr(0, slash);
    if (!host.empty() && host != "localhost") return {};
    path = rest.substr(slash);
  } else {
    path = rest;
  }
  // Percent escapes are refused rather than decoded, and so are queries and fragments, so the path
  // is used exactly as written.
  if (path.empty() || path.find('\\') != std::string::npos || path.find('%') != std::string::npos ||
      path.find('?') != std::string::npos || path.find('#') != std::string::npos)
    return {};
  // Has to come before the normalisation below, which would fold ".." away and leave nothing to
  // find.
  for (const auto& part : fs::path(path))
    if (part == "..") return {};

  const fs::path root = fs::path(Resources::Root()).lexically_normal();
  if (root.empty()) return {};
  const fs::path full = (path.front() == '/' ? fs::path(path) : root / path).lexically_normal();
  // Checked as written (no symbolic links followed), so a folder linked into the assets belongs to them.
  auto r = root.begin(), f = full.begin();
  // Compares whole components, not characters: with the root "/game/assets", the path
  // "/game/assets2/x" fails at the third component, though a plain prefix test would accept it.
  for (; r != root.end(); ++r, ++f) {
    if (r->empty() && std::next(r) == root.end()) break;  // trailing separator of the root
    if (f == full.end() || *f != *r) return {};
  }
  // Nothing left after the root means that the address names the root folder itself, not a file in
  // it.
  if (f == full.end()) return {};
  return full.string();
}

}  // namespace platform
