#include "host/record/crc32.h"

#include <array>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace host {

namespace {

// The polynomial with its bits reversed: bit 31 is x^0, bit 0 is x^31.
constexpr uint32_t Reflected = 0xEDB88320u;

// Slicing by eight: table[k][b] is the CRC of byte b followed by k zero bytes.
using Tables = std::array<std::array<uint32_t, 256>, 8>;

constexpr Tables MakeTables() {
  Tables t{};
  for (uint32_t b = 0; b < 256; ++b) {
    uint32_t c = b;
    for (int bit = 0; bit < 8; ++bit) c = (c & 1) ? (c >> 1) ^ Reflected : c >> 1;
    t[0][b] = c;
  }
  for (int k = 1; k < 8; ++k) {
    for (uint32_t b = 0; b < 256; ++b) t[k][b] = (t[k - 1][b] >> 8) ^ t[0][t[k - 1][b] & 0xFF];
  }
  return t;
}

constexpr Tables tables = MakeTables();

// The register's value over the bytes, without the ones at either end.
uint32_t RawByTables(uint32_t c, const uint8_t* data, size_t size) {
  for (; size >= 8; data += 8, size -= 8) {
    uint32_t low, high;
    std::memcpy(&low, data, 4);
    std::memcpy(&high, data + 4, 4);
    low ^= c;  // the bytes are taken as little-endian words
    c = tables[7][low & 0xFF] ^ tables[6][(low >> 8) & 0xFF] ^ tables[5][(low >> 16) & 0xFF] ^
        tables[4][low >> 24] ^ tables[3][high & 0xFF] ^ tables[2][(high >> 8) & 0xFF] ^
        tables[1][(high >> 16) & 0xFF] ^ tables[0][high >> 24];
  }
  for (; size > 0; ++data, --size) c = tables[0][(c ^ *data) & 0xFF] ^ (c >> 8);
  return c;
}

// Polynomials modulo the CRC's, in the reflected order: bit 31 is x^0,
// bit 0 is x^31.
constexpr uint32_t XToThe0 = 1u << 31;

constexpr uint32_t TimesX(uint32_t a) { return (a & 1) ? (a >> 1) ^ Reflected : a >> 1; }

constexpr uint32_t XPower(int n) {
  uint32_t power = XToThe0;
  for (int i = 0; i < n; ++i) power = TimesX(power);
  return power;
}

constexpr uint32_t MultiplyModulo(uint32_t a, uint32_t b) {
  uint32_t product = 0;
  for (uint32_t m = XToThe0; m != 0; m >>= 1, b = TimesX(b)) {
    if (a & m) product ^= b;
  }
  return product;
}

// The register's value moved on over zero bytes, which a change to a
// message's bytes needs to reach the message's end: byteShifts[0][n] is
// x^(8n) for n below 256, byteShifts[1][h] x^(8 * 256h) for h below 256.
using ByteShifts = std::array<std::array<uint32_t, 256>, 2>;
constexpr ByteShifts MakeByteShifts() {
  constexpr uint32_t xTo8 = XPower(8), xTo8Times256 = XPower(8 * 256);
  ByteShifts t{};
  t[0][0] = t[1][0] = XToThe0;
  for (int n = 1; n < 256; ++n) {
    t[0][n] = MultiplyModulo(t[0][n - 1], xTo8);
    t[1][n] = MultiplyModulo(t[1][n - 1], xTo8Times256);
  }
  return t;
}

constexpr ByteShifts byteShifts = MakeByteShifts();
constexpr uint32_t xTo8Times65536 = MultiplyModulo(byteShifts[1][255], byteShifts[1][1]);

// The raw register c moved on over `zeros` bytes of zero.
uint32_t OverZeros(uint32_t c, size_t zeros) {
  for (; zeros >= 65536; zeros -= 65536) c = MultiplyModulo(c, xTo8Times65536);
  c = MultiplyModulo(c, byteShifts[1][zeros >> 8]);
  return MultiplyModulo(c, byteShifts[0][zeros & 0xFF]);
}

#if defined(__x86_64__)

// The two multipliers that move 128 bits of the message `bits` further on:
// a lane's first half (its low quadword, the higher powers of x) takes
// x^(bits+32), its second half x^(bits-32), each in the reflected order and
// shifted one place so that the carry-less product lines up with the
// message's bits.
struct Fold {
  uint64_t first;
  uint64_t second;
};
constexpr Fold FoldBy(int bits) {
  return {static_cast<uint64_t>(XPower(bits + 32)) << 1, static_cast<uint64_t>(XPower(bits - 32)) << 1};
}

// The lanes' distance in the main loop (eight lanes of 16 bytes) and a
// lane's distance from the next.
constexpr Fold fold2048 = FoldBy(2048);
constexpr Fold fold1024 = FoldBy(1024);
constexpr Fold fold512 = FoldBy(512);
constexpr Fold fold128 = FoldBy(128);
static_assert(FoldBy(128).first == 0x1751997D0ull && FoldBy(128).second == 0x0CCAA009Eull,
              "the single fold's multipliers as the literature gives them");

__attribute__((target("pclmul,sse4.1"))) inline __m128i Step(__m128i lane, __m128i k, __m128i next) {
  __m128i first = _mm_clmulepi64_si128(lane, k, 0x00);
  __m128i second = _mm_clmulepi64_si128(lane, k, 0x11);
  return _mm_xor_si128(_mm_xor_si128(first, second), next);
}

__attribute__((target("pclmul,sse4.1"))) inline __m128i Multipliers(Fold fold) {
  return _mm_set_epi64x(static_cast<long long>(fold.second), static_cast<long long>(fold.first));
}

__attribute__((target("pclmul,sse4.1"))) inline __m128i Load(const uint8_t* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// The one lane left, with the data's last bytes: 16 at a time folded in,
// then the lane's bytes and the rest through the tables.
__attribute__((target("pclmul,sse4.1"))) uint32_t FinishLane(__m128i lane, const uint8_t* data, size_t size) {
  const __m128i k128 = Multipliers(fold128);
  for (; size >= 16; data += 16, size -= 16) lane = Step(lane, k128, Load(data));
  uint8_t last[16];
  _mm_storeu_si128(reinterpret_cast<__m128i*>(last), lane);
  return RawByTables(RawByTables(0, last, sizeof last), data, size);
}

// Folding keeps the message's remainder: the eight lanes run 128 bytes
// apart through the data, are folded into one, and that one's 16 bytes and
// the tail go through the tables. size is at least 256.
__attribute__((target("pclmul,sse4.1"))) uint32_t RawByFolding(uint32_t c, const uint8_t* data, size_t size) {
  const __m128i k1024 = Multipliers(fold1024);
  const __m128i k128 = Multipliers(fold128);
  // Eight named lanes rather than an array, so that they stay in registers.
  __m128i l0 = _mm_xor_si128(Load(data), _mm_cvtsi32_si128(static_cast<int>(c)));
  __m128i l1 = Load(data + 16), l2 = Load(data + 32), l3 = Load(data + 48);
  __m128i l4 = Load(data + 64), l5 = Load(data + 80), l6 = Load(data + 96), l7 = Load(data + 112);
  data += 128;
  size -= 128;
  for (; size >= 128; data += 128, size -= 128) {
    l0 = Step(l0, k1024, Load(data));
    l1 = Step(l1, k1024, Load(data + 16));
    l2 = Step(l2, k1024, Load(data + 32));
    l3 = Step(l3, k1024, Load(data + 48));
    l4 = Step(l4, k1024, Load(data + 64));
    l5 = Step(l5, k1024, Load(data + 80));
    l6 = Step(l6, k1024, Load(data + 96));
    l7 = Step(l7, k1024, Load(data + 112));
  }
  __m128i lane = Step(l0, k128, l1);
  lane = Step(lane, k128, l2);
  lane = Step(lane, k128, l3);
  lane = Step(lane, k128, l4);
  lane = Step(lane, k128, l5);
  lane = Step(lane, k128, l6);
  lane = Step(lane, k128, l7);
  return FinishLane(lane, data, size);
}

// The same with 512-bit registers: four lanes in each, four registers 256
// bytes apart, then one register, then its four lanes as above. size is at
// least 256.
__attribute__((target("avx512f,avx512vl,vpclmulqdq,pclmul,sse4.1"))) inline __m512i WideMultipliers(
    Fold fold) {
  auto first = static_cast<long long>(fold.first), second = static_cast<long long>(fold.second);
  return _mm512_set_epi64(second, first, second, first, second, first, second, first);
}

__attribute__((target("avx512f,avx512vl,vpclmulqdq,pclmul,sse4.1"))) inline __m512i Step4(__m512i lanes,
                                                                                          __m512i k,
                                                                                          __m512i next) {
  __m512i first = _mm512_clmulepi64_epi128(lanes, k, 0x00);
  __m512i second = _mm512_clmulepi64_epi128(lanes, k, 0x11);
  return _mm512_ternarylogic_epi64(first, second, next, 0x96);  // first ^ second ^ next
}

// What the wide fold takes from each block: the source's bytes; those
// bytes, also stored at `to` (a copy and its CRC in one pass, for little
// more than the CRC alone); or, as they are stored, their difference from
// the bytes at `to` they replace (the change a copy makes).
enum class Pass { Read, Copy, Change };

template <Pass pass>
__attribute__((target("avx512f,avx512vl,vpclmulqdq,pclmul,sse4.1"))) inline __m512i Take(const uint8_t* from,
                                                                                         uint8_t* to,
                                                                                         size_t at) {
  __m512i block = _mm512_loadu_si512(from + at);
  if constexpr (pass == Pass::Read) return block;
  __m512i old{};
  if constexpr (pass == Pass::Change) old = _mm512_loadu_si512(to + at);
  _mm512_storeu_si512(to + at, block);
  if constexpr (pass == Pass::Change) block = _mm512_xor_si512(block, old);
  return block;
}

template <Pass pass>
__attribute__((target("avx512f,avx512vl,vpclmulqdq,pclmul,sse4.1"))) uint32_t RawByWideFolding(
    uint32_t c, const uint8_t* data, size_t size, uint8_t* to) {
  // (GCC 12 takes the undefined upper parts of its broadcast, widening and
  // extracting intrinsics for uninitialised values; these are set whole.)
  const __m512i k2048 = WideMultipliers(fold2048);
  const __m512i k512 = WideMultipliers(fold512);
  const __m128i k128 = Multipliers(fold128);
  __m512i z0 = _mm512_xor_si512(Take<pass>(data, to, 0), _mm512_set_epi64(0, 0, 0, 0, 0, 0, 0, c));
  __m512i z1 = Take<pass>(data, to, 64), z2 = Take<pass>(data, to, 128), z3 = Take<pass>(data, to, 192);
  size_t at = 256;
  for (; size - at >= 256; at += 256) {
    z0 = Step4(z0, k2048, Take<pass>(data, to, at));
    z1 = Step4(z1, k2048, Take<pass>(data, to, at + 64));
    z2 = Step4(z2, k2048, Take<pass>(data, to, at + 128));
    z3 = Step4(z3, k2048, Take<pass>(data, to, at + 192));
  }
  __m512i z = Step4(z0, k512, z1);
  z = Step4(z, k512, z2);
  z = Step4(z, k512, z3);
  for (; size - at >= 64; at += 64) z = Step4(z, k512, Take<pass>(data, to, at));
  // The last bytes, fewer than 64, are the lane's to finish.
  const uint8_t* tail = data + at;
  uint8_t change[64];
  if constexpr (pass != Pass::Read) {
    for (size_t i = 0; at + i < size; ++i) {
      change[i] = pass == Pass::Change ? static_cast<uint8_t>(to[at + i] ^ data[at + i]) : data[at + i];
      to[at + i] = data[at + i];
    }
    tail = change;
  }
  uint8_t lanes[64];
  _mm512_storeu_si512(lanes, z);
  __m128i lane = Step(Load(lanes), k128, Load(lanes + 16));
  lane = Step(lane, k128, Load(lanes + 32));
  lane = Step(lane, k128, Load(lanes + 48));
  return FinishLane(lane, tail, size - at);
}

bool CanFoldWide() {
  static const bool can = __builtin_cpu_supports("vpclmulqdq") && __builtin_cpu_supports("avx512f") &&
                          __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("pclmul");
  return can;
}

bool CanFold() {
  static const bool can = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
  return can;
}

#endif

}  // namespace

bool CanUse(CrcWay way) {
  switch (way) {
    case CrcWay::Tables: return true;
#if defined(__x86_64__)
    case CrcWay::Folding: return CanFold();
    case CrcWay::WideFolding: return CanFoldWide();
#else
    case CrcWay::Folding:
    case CrcWay::WideFolding: return false;
#endif
  }
  return false;
}

uint32_t Crc32By(CrcWay way, uint32_t crc, const uint8_t* data, size_t size) {
#if defined(__x86_64__)
  // Folding starts from two registers' worth of lanes.
  if (size >= 256 && way == CrcWay::WideFolding && CanFoldWide()) {
    return ~RawByWideFolding<Pass::Read>(~crc, data, size, nullptr);
  }
  if (size >= 256 && way == CrcWay::Folding && CanFold()) return ~RawByFolding(~crc, data, size);
#else
  (void)way;  // only the tables here
#endif
  return ~RawByTables(~crc, data, size);
}

uint32_t Crc32CopyBy(CrcWay way, uint32_t crc, uint8_t* to, const uint8_t* from, size_t size) {
#if defined(__x86_64__)
  if (size >= 256 && way == CrcWay::WideFolding && CanFoldWide()) {
    return ~RawByWideFolding<Pass::Copy>(~crc, from, size, to);
  }
#endif
  std::memcpy(to, from, size);
  return Crc32By(way, crc, to, size);
}

uint32_t Crc32CopyIntoBy(CrcWay way, uint32_t crc, uint8_t* to, const uint8_t* from, size_t size,
                         size_t after) {
  // The CRC's change is the CRC, from nothing and without the ones at
  // either end, of the bytes' change, moved on to the message's end.
#if defined(__x86_64__)
  if (size >= 256 && way == CrcWay::WideFolding && CanFoldWide()) {
    return crc ^ OverZeros(RawByWideFolding<Pass::Change>(0, from, size, to), after);
  }
#endif
  uint32_t change = 0;
  uint8_t changed[4096];
  while (size > 0) {
    size_t n = size < sizeof changed ? size : sizeof changed;
    for (size_t i = 0; i < n; ++i) changed[i] = static_cast<uint8_t>(to[i] ^ from[i]);
    std::memcpy(to, from, n);
    // The ways agree on the register's value; Crc32By gives it inverted.
    change = ~Crc32By(way, ~change, changed, n);
    to += n;
    from += n;
    size -= n;
  }
  return crc ^ OverZeros(change, after);
}

namespace {

CrcWay Best() {
  static const CrcWay best = CanUse(CrcWay::WideFolding) ? CrcWay::WideFolding
                             : CanUse(CrcWay::Folding)   ? CrcWay::Folding
                                                         : CrcWay::Tables;
  return best;
}

}  // namespace

uint32_t Crc32(uint32_t crc, const uint8_t* data, size_t size) { return Crc32By(Best(), crc, data, size); }

uint32_t Crc32Copy(uint32_t crc, uint8_t* to, const uint8_t* from, size_t size) {
  return Crc32CopyBy(Best(), crc, to, from, size);
}

uint32_t Crc32CopyInto(uint32_t crc, uint8_t* to, const uint8_t* from, size_t size, size_t after) {
  return Crc32CopyIntoBy(Best(), crc, to, from, size, after);
}

}  // namespace host
