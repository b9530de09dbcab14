/*
 * Holds one pugixml tree that is either empty or has a single root element. Parse and CreateRoot
 * clear it before filling it, so nodes taken from the earlier tree must not be used after either
 * call.
 */
#include "platform/xml/xml.hpp"

#include <sstream>

namespace platform {

XmlDocument& XmlDocument::operator=(const XmlDocument& other) {
  // Without the self test, reset would destroy the very tree it is about to copy.
  if (this != &other) document_.reset(other.document_);
  return *this;
}

bool XmlDocument::Parse(std::string_view text, std::string& error) {
  document_.reset();
  const pugi::xml_parse_result result = document_.load_buffer(text.data(), text.size(), pugi::parse_default);
  if (!result) {
    error = std::string(result.description()) + " at byte " + std::to_string(result.offset);
    document_.reset();
    return false;
  }
  int roots = 0;
  for (const XmlNode& child : document_.children())
    if (child.type() == pugi::node_element) ++roots;
  // pugixml itself accepts `<a/><b/>`; the count of 2 is what refuses it here.
  if (roots != 1) {
    error = roots == 0 ? "no root element" : "more than one root element";
    document_.reset();
    return false;
  }
  return true;
}

XmlNode XmlDocument::CreateRoot(const std::string& name) {
  document_.reset();
  return document_.append_child(name.c_str());
}

std::string XmlDocument::Write() const {
  std::ostringstream out;
  document_.save(out, "  ", pugi::format_default | pugi::format_no_declaration);
  return out.str();
}

std::string XmlText(const XmlNode& node) {
  if (!node) return {};
  std::ostringstream out;
  node.print(out, "", pugi::format_raw);
  return out.str();
}

}  // namespace platform
