#include "common/default_image.h"

#include <cstddef>
#include <initializer_list>

#include "common/settings.h"

namespace {

// Fills the image from address `at` on; each call writes the listed values in address order.
class ImageWriter {
 public:
  explicit ImageWriter(DeviceImage& image) : image_(image) {}

  void Fill(int from, int to, std::uint8_t value) {
    for (int a = from; a <= to; ++a) image_[static_cast<std::size_t>(a)] = value;
  }
  void Bytes(int at, std::initializer_list<std::uint8_t> values) {
    for (std::uint8_t v : values) image_[static_cast<std::size_t>(at++)] = v;
  }
  void Text(int at, const char* text, int length) {
    for (int i = 0; i < length; ++i) image_[static_cast<std::size_t>(at + i)] = static_cast<std::uint8_t>(text[i]);
  }
  // A channel field of four channels by n values with the same values on every channel (device order).
  void PerChannel(int at, std::initializer_list<std::uint8_t> values) {
    for (int c = 0; c < 4; ++c) Bytes(at + c * static_cast<int>(values.size()), values);
  }

 private:
  DeviceImage& image_;
};

DeviceImage BuildDefaultImage() {
  DeviceImage img{};
  ImageWriter w(img);
  // Header
  w.Bytes(0, {44, 0, 2, 2});
  w.Bytes(4, {192, 168, 0, 100});
  w.Bytes(8, {255, 255, 255, 0});
  w.Bytes(12, {192, 168, 0, 1});
  w.Text(22, "QVR4-1200N      ", 16);
  w.Bytes(44, {0, 0, 0, 0, 1, 1, 0, 1, 0});  // bridge, links, master mute, standby, noise generator
  w.Bytes(53, {0, 100, 0, 5, 0});
  w.Bytes(58, {0, 0, 0, 0, 0, 0});           // delay unit .. source auto switch
  w.Fill(64, 75, 15);                        // source priorities: none, none
  // Program block
  w.Fill(96, 99, 0);
  w.Text(100, "InA   InB   InC   InD   ", 24);
  w.Bytes(124, {120, 0, 120, 120, 120, 120});
  w.Fill(130, 142, 0);                       // input delays, polarity
  w.Bytes(143, {15});                        // gates bypassed
  w.Fill(144, 147, 0);
  w.Fill(148, 151, 2);
  w.Fill(152, 155, 2);
  w.Bytes(156, {255});                       // input EQ bypassed
  w.Fill(157, 164, 0);
  w.PerChannel(165, {5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0});
  w.PerChannel(217, {0, 0, 0, 0, 0, 1, 3, 6, 12, 25, 50, 15, 0});
  w.PerChannel(269, {250, 25, 50, 100, 200, 144, 32, 64, 128, 0, 0, 160, 100});
  w.Fill(321, 372, 9);
  w.Fill(373, 424, 30);
  w.Bytes(425, {15});                        // compressors bypassed
  w.Fill(426, 429, 150);
  w.Fill(430, 433, 6);
  w.Fill(434, 437, 9);
  w.Fill(438, 445, 0);
  w.Fill(446, 449, 120);
  for (int o = 0; o < 4; ++o)
    for (int i = 0; i < 4; ++i) img[static_cast<std::size_t>(450 + 4 * o + i)] = i == o ? 158 : 30;
  w.Text(466, "Out1  Out2  Out3  Out4  ", 24);
  w.Bytes(490, {50, 0, 120, 120, 120, 120});
  w.Fill(496, 508, 0);                       // output delays, polarity
  w.Bytes(509, {15});
  w.Fill(510, 513, 150);
  w.Fill(514, 517, 6);
  w.Fill(518, 521, 9);
  w.Bytes(522, {15});                        // output EQ bypassed
  w.Fill(523, 526, 0);
  w.PerChannel(527, {5, 0, 0, 2});
  w.PerChannel(543, {0, 3, 7, 15});
  w.PerChannel(559, {250, 232, 208, 160});
  w.Fill(575, 590, 9);
  w.Fill(591, 606, 30);
  w.Fill(607, 615, 0);                       // IIR crossovers bypassed
  w.Fill(616, 619, 20);
  w.Fill(620, 623, 0);
  w.Fill(624, 627, 78);
  w.Fill(628, 631, 32);
  w.Fill(632, 635, 3);                       // FIR bypass
  w.PerChannel(636, {11, 184});
  w.PerChannel(644, {3, 232});
  w.Fill(652, 655, 8);
  w.Fill(656, 659, 59);
  w.Fill(660, 663, 1);
  w.Fill(664, 727, 0);
  w.Text(728, "FACTORY PRESET  ", 16);
  w.Fill(744, 767, 0);
  return img;
}

}  // namespace

DeviceImage DefaultDeviceImage(const std::string& defaultDevicePassword) {
  static const DeviceImage base = BuildDefaultImage();
  DeviceImage img = base;
  // A setting that is not six digits falls back to the settings' own default.
  const std::string password =
      IsValidDevicePassword(defaultDevicePassword) ? defaultDevicePassword : Settings{}.DefaultDevicePassword;
  for (int i = 0; i < 6; ++i) img[static_cast<std::size_t>(38 + i)] = static_cast<std::uint8_t>(password[static_cast<std::size_t>(i)]);
  return img;
}
