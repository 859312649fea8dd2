#include "app/icon_design.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kolra::app {
namespace {

// In the units of the 32 pixel icon, with the origin at its centre: it spans -16 … 16.
constexpr double kHalf = 16;
// Lattice lines run where u + v or u - v is a multiple of the period; half their width is
// measured along u (or v), so that a line is one pixel a row at 32 pixels.
constexpr double kPeriod = 8;
constexpr double kLineHalfWidth = 0.5;
// The octagon: the square cut where |u| + |v| passes the outermost line and its half width.
constexpr double kOctagon = 3 * kPeriod + kLineHalfWidth;

// A line's colour by how far along the lattice it is from the centre, |u| + |v|: up to each
// limit the colour given, beyond the last the outer colour.
struct Ring {
  double limit;
  std::uint32_t colour;
};
constexpr Ring kRings[] = {{4, 0xFFFF00}, {10, 0x00FFFF}, {14, 0xFF00FF}, {20, 0x0000FF}};
constexpr std::uint32_t kOuterColour = 0x00FF00;
constexpr std::uint32_t kGround = 0x000000;

bool onLine(double sum) {
  const double off = sum - kPeriod * std::round(sum / kPeriod);
  return std::abs(off) <= kLineHalfWidth;
}

// The colour (0xRRGGBB) at a point, or no colour outside the octagon (returns false).
bool colourAt(double u, double v, std::uint32_t& colour) {
  const double distance = std::abs(u) + std::abs(v);
  if (std::abs(u) > kHalf || std::abs(v) > kHalf || distance > kOctagon) return false;
  colour = kGround;
  if (!onLine(u + v) && !onLine(u - v)) return true;
  colour = kOuterColour;
  for (const Ring& ring : kRings)
    if (distance < ring.limit) {
      colour = ring.colour;
      break;
    }
  return true;
}

std::string hex(std::uint32_t colour) {
  char text[8];
  std::snprintf(text, sizeof text, "#%06x", static_cast<unsigned>(colour & 0xFFFFFF));
  return text;
}

std::string number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

// A polygon's points attribute from pairs of coordinates.
std::string points(const std::vector<double>& coordinates) {
  std::string text;
  for (std::size_t i = 0; i + 1 < coordinates.size(); i += 2) {
    if (!text.empty()) text += ' ';
    text += number(coordinates[i]) + "," + number(coordinates[i + 1]);
  }
  return text;
}

}  // namespace

std::vector<std::uint32_t> drawDesignedIcon(int size, int samples) {
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(size) *
                                    static_cast<std::size_t>(size));
  const double unit = 2 * kHalf / size;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      int covered = 0;
      int red = 0;
      int green = 0;
      int blue = 0;
      for (int sy = 0; sy < samples; ++sy)
        for (int sx = 0; sx < samples; ++sx) {
          const double u = (x + (sx + 0.5) / samples) * unit - kHalf;
          const double v = (y + (sy + 0.5) / samples) * unit - kHalf;
          std::uint32_t colour = 0;
          if (!colourAt(u, v, colour)) continue;
          ++covered;
          red += static_cast<int>(colour >> 16 & 0xFF);
          green += static_cast<int>(colour >> 8 & 0xFF);
          blue += static_cast<int>(colour & 0xFF);
        }
      if (covered == 0) continue;
      const auto mean = [covered](int sum) {
        return static_cast<std::uint32_t>((sum + covered / 2) / covered);
      };
      const auto alpha =
          static_cast<std::uint32_t>((covered * 255 + samples * samples / 2) / (samples * samples));
      pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(size) +
             static_cast<std::size_t>(x)] =
          alpha << 24 | mean(red) << 16 | mean(green) << 8 | mean(blue);
    }
  return pixels;
}

std::string designedIconSvg() {
  const double h = kHalf;
  const double cut = kOctagon - kHalf;  // where the octagon's slanted sides meet the square
  std::string svg =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
      "width=\"128\" height=\"128\" viewBox=\"" +
      number(-h) + " " + number(-h) + " " + number(2 * h) + " " + number(2 * h) + "\">\n";
  svg += "  <title>kolra</title>\n  <defs>\n";
  const std::string octagon =
      points({-cut, -h, cut, -h, h, -cut, h, cut, cut, h, -cut, h, -h, cut, -h, -cut});
  svg += "    <clipPath id=\"octagon\"><polygon points=\"" + octagon + "\"/></clipPath>\n";
  for (const Ring& ring : kRings) {
    const double r = ring.limit;
    svg += "    <clipPath id=\"ring" + number(r) + "\"><polygon points=\"" +
           points({0, -r, r, 0, 0, r, -r, 0}) + "\"/></clipPath>\n";
  }
  // Every line of the lattice across the whole square, in both directions.
  svg += "    <path id=\"lattice\" d=\"";
  const double far = 2 * h;
  for (int k = -4; k <= 4; ++k) {
    const double c = k * kPeriod;
    svg += "M" + number(-far) + "," + number(c + far) + "L" + number(far) + "," + number(c - far) +
           "M" + number(-far) + "," + number(-far - c) + "L" + number(far) + "," + number(far - c);
  }
  svg += "\"/>\n  </defs>\n";
  svg += "  <polygon points=\"" + octagon + "\" fill=\"" + hex(kGround) + "\"/>\n";
  // Along u a line is 2 × kLineHalfWidth wide; across itself, that over the square root of 2.
  const double stroke = 2 * kLineHalfWidth / std::sqrt(2.0);
  svg +=
      "  <g clip-path=\"url(#octagon)\" fill=\"none\" stroke-width=\"" + number(stroke) + "\">\n";
  svg += "    <use xlink:href=\"#lattice\" stroke=\"" + hex(kOuterColour) + "\"/>\n";
  // Each ring over the ones outside it, from the outermost in.
  for (auto ring = std::rbegin(kRings); ring != std::rend(kRings); ++ring)
    svg += "    <use xlink:href=\"#lattice\" stroke=\"" + hex(ring->colour) +
           "\" clip-path=\"url(#ring" + number(ring->limit) + ")\"/>\n";
  svg += "  </g>\n</svg>\n";
  return svg;
}

}  // namespace kolra::app
