// Pictures in memory: decoding, the placeholder for unreadable files, and the resource loaders.

#include <fstream>
#include <iterator>

#include "ui_test_support.hpp"

using namespace platform;
using ui_test::LogCapture;
using ui_test::UiFixture;

namespace {

class TextureTest : public UiFixture {};

// Binary mode keeps newline translation from altering the image data. A file that cannot be opened
// gives an empty vector.
std::vector<std::uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(TextureTest, DecodesPngRowsFromTheTop) {
  auto texture = Resources::Load<Texture2D>("textures/checker.png");
  ASSERT_TRUE(texture);
  EXPECT_FALSE(texture->isPlaceholder());
  ASSERT_EQ(texture->width(), 4);
  ASSERT_EQ(texture->height(), 2);
  // Four bytes per pixel: 4 × 2 pixels make 32 bytes.
  EXPECT_EQ(texture->pixels().size(), 4u * 2 * 4);
  EXPECT_EQ(texture->GetPixel(0, 0), Color(0, 0, 1, 1));  // top-left
  EXPECT_EQ(texture->GetPixel(1, 0), Color(1, 0, 0, 1));
  Color translucent = texture->GetPixel(3, 1);  // bottom-right
  EXPECT_EQ(translucent.g, 1.0f);
  // Eight bits cannot hold exactly one half (127/255 is about 0.498, 128/255 about 0.502), hence
  // the tolerance.
  EXPECT_NEAR(translucent.a, 0.5f, 0.01f);
  // x = 4 is one past the last column; reading there gives clear instead of failing.
  EXPECT_EQ(texture->GetPixel(4, 0), Color::clear());  // outside
  // The same path is the same picture.
  EXPECT_EQ(Resources::Load<Texture2D>("textures/checker.png"), texture);
}

TEST_F(TextureTest, UnreadableFilesGiveOneErrorLineAndTheMagentaPlaceholder) {
  for (const char* path : {"textures/missing.png", "textures/broken.png"}) {
    // A new capture for each path, so the count of one error belongs to this load alone.
    LogCapture log;
    auto texture = Resources::Load<Texture2D>(path);
    // A failed load still returns a texture, so callers get something to draw rather than null.
    ASSERT_TRUE(texture) << path;
    EXPECT_TRUE(texture->isPlaceholder()) << path;
    EXPECT_EQ(texture->GetPixel(0, 0), Color(1, 0, 1, 1)) << path;
    ASSERT_EQ(log.errors.size(), 1u) << path;
    EXPECT_NE(log.errors[0].find(path), std::string::npos) << log.errors[0];
  }
  // A sprite of a missing file shows the placeholder too.
  LogCapture log;
  auto sprite = Resources::Load<Sprite>("textures/gone.png");
  // The sprite is tested first, so its texture is not read through a null pointer.
  ASSERT_TRUE(sprite && sprite->texture);
  EXPECT_TRUE(sprite->texture->isPlaceholder());
  EXPECT_EQ(log.errors.size(), 1u);
}

TEST_F(TextureTest, LoadImageReplacesThePictureOrKeepsItOnFailure) {
  Texture2D downloaded(2, 2, Color::white());
  // The version rises when the picture is replaced and stays put when loading fails, so a change
  // of version means new pixels.
  auto before = downloaded.version();
  ASSERT_TRUE(downloaded.LoadImage(ReadBytes(std::string(CRASHGAME_TEST_FIXTURES) + "/ui/textures/checker.png")));
  EXPECT_GT(downloaded.version(), before);
  EXPECT_EQ(downloaded.width(), 4);

  LogCapture log;
  auto version = downloaded.version();
  const std::uint8_t junk[] = {1, 2, 3, 4, 5};
  // The second argument is the label that the error line must carry, since raw bytes have no path
  // to report.
  EXPECT_FALSE(downloaded.LoadImage(junk, "promo_banner"));
  EXPECT_EQ(downloaded.version(), version);
  EXPECT_EQ(downloaded.width(), 4);
  ASSERT_EQ(log.errors.size(), 1u);
  EXPECT_NE(log.errors[0].find("promo_banner"), std::string::npos);
  EXPECT_FALSE(downloaded.LoadImage({}, "empty"));
  // 3 × 3 pixels at four bytes each need 36 bytes, so 5 are refused.
  EXPECT_FALSE(downloaded.SetPixels(3, 3, std::vector<std::uint8_t>(5)));
  // One line for each refusal: the junk bytes, the empty input and the short pixel array.
  EXPECT_EQ(log.errors.size(), 3u);
}

TEST_F(TextureTest, SpritesCoverAPartOfTheirTexture) {
  auto texture = std::make_shared<Texture2D>(100, 50);
  auto whole = Sprite::Create(texture);
  EXPECT_EQ(whole->rect, Rect(0, 0, 100, 50));
  EXPECT_EQ(whole->uvRect(), Rect(0, 0, 1, 1));
  auto part = Sprite::Create(texture, Rect(25, 10, 50, 25));
  // The pixel rectangle divided by the texture's size: 25/100, 10/50, 50/100 and 25/50.
  EXPECT_EQ(part->uvRect(), Rect(0.25f, 0.2f, 0.5f, 0.5f));

  // A raw image shows a texture set at run time (a download).
  Canvas* canvas = MakeCanvas();
  RawImage* banner = MakeRect(canvas->gameObject(), "Banner", {}, {300, 100})->gameObject().AddComponent<RawImage>();
  banner->SetTexture(texture);
  auto list = ui::DrawList();
  // The canvas itself draws nothing, so the banner is the only item.
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].kind, ui::GraphicKind::RawImage);
  // Compares addresses: the banner must show this very texture, not a copy. The cast relies on the
  // kind checked just above.
  EXPECT_EQ(static_cast<RawImage*>(list[0].graphic)->texture.get(), texture.get());
}

}  // namespace
