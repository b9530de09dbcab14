#pragma once
// XML documents on pugixml. Nodes and attributes are pugixml's own: a child or attribute asked for
// by a name that is not there is an empty node or attribute (its value reads ""), never a crash, so
// lookups chain safely. This header adds what pugixml leaves to its caller: parsing outside text
// into a document or an error, exactly one root element, and writing back as text.
//
//   platform::XmlDocument doc;
//   std::string error;
//   if (doc.Parse(text, error) && doc.root().name() == std::string_view("GameData"))
//     int delay = doc.root().child("Addelay").attribute("Addelay").as_int();

#include <pugixml.hpp>
#include <string>
#include <string_view>

namespace platform {

using XmlNode = pugi::xml_node;
using XmlAttribute = pugi::xml_attribute;

class XmlDocument {
 public:
  XmlDocument() = default;
  XmlDocument(const XmlDocument& other) { *this = other; }
  XmlDocument& operator=(const XmlDocument& other);

  /// Replaces the document by `text`. False, the document empty and `error` saying why (with the
  /// byte offset) when the text is not well-formed XML with exactly one root element.
  bool Parse(std::string_view text, std::string& error);
  /// The root element; an empty node when there is none.
  XmlNode root() const { return document_.document_element(); }
  /// Replaces the document by one empty root element named `name`.
  XmlNode CreateRoot(const std::string& name);
  /// The document as indented text (no declaration).
  std::string Write() const;

 private:
  pugi::xml_document document_;
};

/// A node and its descendants as text ("" for an empty node).
std::string XmlText(const XmlNode& node);

}  // namespace platform
