#pragma once
// HTTP GET of documents and pictures. Transfers run on one worker thread (libcurl multi); finished
// requests are handed over on the main thread at the start of each frame (Http::Deliver, called by
// the frame loop), so a request's fields change only between frames and a timed sequence waits for
// one with WaitForRequest. Nothing here ever blocks a frame.
//
// Every transfer has a connect and a total time-out, a body cap, TLS verification, at most five
// redirects and only to http or https; a status of 400 or more is an error carrying the status.
// A picture counts only once it decoded, and its size is read from its header and capped first.
// "file:" addresses are served from the assets folder and nowhere else; they are read at once and
// handed over at the next frame like an answer from the network. With reachability "none" a
// request fails at once.
//
//   auto request = platform::Http::Get(url);
//   co_await platform::WaitForRequest(*request);
//   if (request->succeeded()) Use(request->text());

#include <cstddef>
#include <memory>
#include <string>

#include "platform/scene/sequence.hpp"

namespace platform {

class Texture2D;

struct HttpOptions {
  int connectTimeoutMs = 5000;
  int totalTimeoutMs = 15000;
  std::size_t documentByteCap = 1u << 20;  ///< 1 MiB
  std::size_t pictureByteCap = 8u << 20;   ///< 8 MiB
  int pictureSideCap = 4096;               ///< pixels, width and height each
  int maxRedirects = 5;
};

class HttpRequest {
 public:
  enum class Kind { Document, Picture };

  const std::string& url() const { return url_; }
  Kind kind() const { return kind_; }
  bool isDone() const { return done_; }
  /// Done without an error.
  bool succeeded() const { return done_ && error_.empty(); }
  /// Why the request failed ("HTTP 404", "Timeout was reached", …); empty while running or on success.
  const std::string& error() const { return error_; }
  /// The HTTP status of the last answer; 0 when none came (also for "file:").
  int status() const { return status_; }
  /// The body of a document (also the error page's body on an HTTP error).
  const std::string& text() const { return text_; }
  /// The decoded picture of a successful picture request; null otherwise.
  const std::shared_ptr<Texture2D>& texture() const { return texture_; }

 private:
  friend class Http;
  std::string url_;
  Kind kind_ = Kind::Document;
  bool done_ = false;
  std::string error_;
  int status_ = 0;
  std::string text_;
  std::shared_ptr<Texture2D> texture_;
};

class Http {
 public:
  /// Starts fetching a document (text).
  static std::shared_ptr<HttpRequest> Get(const std::string& url);
  /// Starts fetching a picture; only a PNG or JPEG that decodes counts.
  static std::shared_ptr<HttpRequest> GetPicture(const std::string& url);

  static void SetOptions(const HttpOptions& options);
  static const HttpOptions& options();

  /// Hands finished requests over (main thread). The frame loop calls it at the start of every
  /// frame; code without an engine calls it itself.
  static void Deliver();
  /// Requests started and not yet handed over.
  static std::size_t pendingCount();
  /// Stops the worker, dropping transfers still running (their requests never finish).
  static void Shutdown();

  /// `address` as named from within the document at `base`: an address with a scheme stands as it is;
  /// "/path" replaces the base's path; any other text is relative to the base's folder ("." and
  /// ".." resolved), so a tree of documents and pictures works from "file:" and from any web server.
  static std::string Resolve(const std::string& base, const std::string& address);
  /// The file a "file:" address names under the assets root, or empty when it names anything else
  /// ("..", another host, an absolute path outside the assets). Relative paths are under the root.
  static std::string AssetPathOf(const std::string& fileUrl);
};

/// Resumes once `request` is done. The caller keeps the request alive while it waits.
inline detail::WaitAwaiter WaitForRequest(const HttpRequest& request) {
  const HttpRequest* watched = &request;
  return WaitUntil([watched] { return watched->isDone(); });
}

}  // namespace platform
