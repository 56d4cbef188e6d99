// CRC-32 as zlib and gzip compute it (the reflected polynomial 04C11DB7h,
// starting from and ending with all ones), for the trace's screen and DAC
// checks. Our own, so that a traced run loads no library for it: a trace
// hashes most of the show's screens, and a library's loading cost a traced
// run about as much as all its CRCs.
#pragma once

#include <cstddef>
#include <cstdint>

namespace host {

// The CRC of size bytes at data, continuing from crc (0 to start): the value
// of zlib's crc32(crc, data, size), in the fastest way the processor has.
uint32_t Crc32(uint32_t crc, const uint8_t* data, size_t size);

// Copies size bytes from `from` to `to` (the two apart) and returns their
// CRC, as Crc32 would: in one pass where the processor folds wide.
uint32_t Crc32Copy(uint32_t crc, uint8_t* to, const uint8_t* from, size_t size);

// Copies size bytes from `from` over `to` (the two apart), which lie in a
// message whose CRC is crc, `after` bytes before its end; gives the
// message's CRC once copied. Only the copied bytes are read: the CRC
// changes by the CRC of their change, carried to the message's end.
uint32_t Crc32CopyInto(uint32_t crc, uint8_t* to, const uint8_t* from, size_t size, size_t after);

// The ways: by tables, eight bytes at a time, anywhere; by folding 128
// bytes at a time with carry-less multiplication (x86-64's PCLMULQDQ); by
// folding 256 bytes at a time in 512-bit registers (VPCLMULQDQ with
// AVX-512). The folding ways take the last bytes by the tables too. Named
// so that the tests hold each way this machine has to the others.
enum class CrcWay { Tables, Folding, WideFolding };
bool CanUse(CrcWay way);
// The CRC in that way; in the tables' way when this machine cannot use it.
uint32_t Crc32By(CrcWay way, uint32_t crc, const uint8_t* data, size_t size);
uint32_t Crc32CopyBy(CrcWay way, uint32_t crc, uint8_t* to, const uint8_t* from, size_t size);
uint32_t Crc32CopyIntoBy(CrcWay way, uint32_t crc, uint8_t* to, const uint8_t* from, size_t size,
                         size_t after);

}  // namespace host
