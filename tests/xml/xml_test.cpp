// The XML document model: outside text parses into a document or an error, lookups of what is
// absent read empty, and built documents write back as text that parses to the same thing.
#include <gtest/gtest.h>

#include "platform/xml/xml.hpp"

using platform::XmlDocument;

TEST(Xml, TextThatIsNotOneWellFormedElementIsAnError) {
  const char* bad[] = {"", "not xml at all", "<GameData>", "<a></b>", "<a/><b/>", "<?xml version=\"1.0\"?>",
                       "<GameData><Addelay Addelay=\"90\"></GameData>"};
  for (const char* text : bad) {
    XmlDocument doc;
    std::string error;
    EXPECT_FALSE(doc.Parse(text, error)) << text;
    EXPECT_FALSE(error.empty()) << text;
    EXPECT_FALSE(doc.root()) << text;
  }
}

TEST(Xml, AbsentChildrenAndAttributesReadEmpty) {
  XmlDocument doc;
  std::string error;
  ASSERT_TRUE(doc.Parse("<GameData><AdIn pages=\"1_0\"/><AdIn pages=\"second\"/></GameData>", error)) << error;
  EXPECT_STREQ(doc.root().name(), "GameData");
  EXPECT_STREQ(doc.root().child("AdIn").attribute("pages").value(), "1_0");  // the first of its name
  EXPECT_FALSE(doc.root().child("Debug"));
  EXPECT_FALSE(doc.root().child("Debug").attribute("IsOn"));
  EXPECT_STREQ(doc.root().child("Debug").child("x").attribute("IsOn").value(), "");
  EXPECT_EQ(platform::XmlText(doc.root().child("Missing")), "");
}

TEST(Xml, ABuiltDocumentWritesAndParsesBack) {
  XmlDocument doc;
  auto root = doc.CreateRoot("GameData");
  root.append_child("Addelay").append_attribute("Addelay") = "90";
  auto key = root.append_child("Ironsource");
  key.append_attribute("ID") = "old";
  key.attribute("ID") = "a<b&\"c\"";

  XmlDocument copy = doc;
  std::string error;
  XmlDocument again;
  ASSERT_TRUE(again.Parse(copy.Write(), error)) << error;
  EXPECT_STREQ(again.root().child("Addelay").attribute("Addelay").value(), "90");
  EXPECT_STREQ(again.root().last_child().name(), "Ironsource");
  EXPECT_STREQ(again.root().child("Ironsource").attribute("ID").value(), "a<b&\"c\"");
  EXPECT_EQ(platform::XmlText(again.root().child("Addelay")), "<Addelay Addelay=\"90\"/>");
}
