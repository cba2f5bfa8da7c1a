#include "table/ciede2000.h"

#include <cmath>

namespace table {
namespace {

constexpr double kPi = 3.14159265358979323846;

// sRGB's linear red, green and blue to X, Y and Z (IEC 61966-2-1).
constexpr double kToXyz[3][3] = {{0.4124564, 0.3575761, 0.1804375},
                                 {0.2126729, 0.7151522, 0.0721750},
                                 {0.0193339, 0.1191920, 0.9503041}};

double radians(double degrees) { return degrees * kPi / 180; }
double degrees(double radians) { return radians * 180 / kPi; }

// CIELAB's f: a cube root, and a straight line near black where the root is too steep.
double lab_f(double t) {
  constexpr double kDelta = 6.0 / 29;
  return t > kDelta * kDelta * kDelta ? std::cbrt(t) : t / (3 * kDelta * kDelta) + 4.0 / 29;
}

// The hue angle in degrees, 0..360; 0 for a colour without chroma.
double hue(double b, double a) {
  if (a == 0 && b == 0) return 0;
  const double h = degrees(std::atan2(b, a));
  return h < 0 ? h + 360 : h;
}

// 25 to the seventh, which the chroma's weight in G and R_T is measured against.
constexpr double kPow25To7 = 6103515625.0;

// The cosines and sines of the angles T turns the mean hue by.
const double kCos30 = std::cos(30 * kPi / 180), kSin30 = std::sin(30 * kPi / 180);
const double kCos6 = std::cos(6 * kPi / 180), kSin6 = std::sin(6 * kPi / 180);
const double kCos63 = std::cos(63 * kPi / 180), kSin63 = std::sin(63 * kPi / 180);

double pow7(double x) {
  const double x2 = x * x;
  return x2 * x2 * x2 * x;
}

}  // namespace

Lab lab_from_linear(const Linear& rgb) {
  double xyz[3], white[3];
  for (int row = 0; row < 3; ++row) {
    xyz[row] = white[row] = 0;
    for (int i = 0; i < 3; ++i) {
      xyz[row] += kToXyz[row][i] * rgb[i];
      white[row] += kToXyz[row][i];
    }
  }
  const double fx = lab_f(xyz[0] / white[0]), fy = lab_f(xyz[1] / white[1]),
               fz = lab_f(xyz[2] / white[2]);
  return {116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)};
}

double ciede2000(const Lab& x, const Lab& y) {
  const auto [l1, a1, b1] = x;
  const auto [l2, a2, b2] = y;
  // a* stretched by G, which grows as the mean chroma falls, so that near-greys differ in hue.
  const double c_mean = (std::sqrt(a1 * a1 + b1 * b1) + std::sqrt(a2 * a2 + b2 * b2)) / 2;
  const double g = 0.5 * (1 - std::sqrt(pow7(c_mean) / (pow7(c_mean) + kPow25To7)));
  const double a1p = (1 + g) * a1, a2p = (1 + g) * a2;
  const double c1p = std::sqrt(a1p * a1p + b1 * b1), c2p = std::sqrt(a2p * a2p + b2 * b2);
  const double h1p = hue(b1, a1p), h2p = hue(b2, a2p);

  const double dl = l2 - l1, dc = c2p - c1p;
  double dh = 0;
  if (c1p * c2p != 0) {
    dh = h2p - h1p;
    if (dh > 180) dh -= 360;
    if (dh < -180) dh += 360;
  }
  const double dhh = 2 * std::sqrt(c1p * c2p) * std::sin(radians(dh / 2));

  const double l_mean = (l1 + l2) / 2, cp_mean = (c1p + c2p) / 2;
  // The mean hue, the shorter way round the circle; the sum where a hue is undefined.
  double h_mean = h1p + h2p;
  if (c1p * c2p != 0) {
    if (std::abs(h1p - h2p) <= 180)
      h_mean /= 2;
    else
      h_mean = h_mean < 360 ? (h_mean + 360) / 2 : (h_mean - 360) / 2;
  }
  // T's four cosines of the mean hue from its one sine and cosine, by the multiple-angle formulas.
  const double c = std::cos(radians(h_mean)), s = std::sin(radians(h_mean));
  const double c2 = 2 * c * c - 1, s2 = 2 * s * c;
  const double c3 = c * (4 * c * c - 3), s3 = s * (3 - 4 * s * s);
  const double c4 = 2 * c2 * c2 - 1, s4 = 2 * s2 * c2;
  const double t = 1 - 0.17 * (c * kCos30 + s * kSin30) + 0.24 * c2 +
                   0.32 * (c3 * kCos6 - s3 * kSin6) - 0.20 * (c4 * kCos63 + s4 * kSin63);
  const double d_theta = 30 * std::exp(-std::pow((h_mean - 275) / 25, 2));
  const double r_c = 2 * std::sqrt(pow7(cp_mean) / (pow7(cp_mean) + kPow25To7));
  const double l50 = (l_mean - 50) * (l_mean - 50);
  const double s_l = 1 + 0.015 * l50 / std::sqrt(20 + l50);
  const double s_c = 1 + 0.045 * cp_mean;
  const double s_h = 1 + 0.015 * cp_mean * t;
  const double r_t = -std::sin(radians(2 * d_theta)) * r_c;

  const double tl = dl / s_l, tc = dc / s_c, th = dhh / s_h;
  return std::sqrt(tl * tl + tc * tc + th * th + r_t * tc * th);
}

}  // namespace table
