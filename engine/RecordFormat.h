#pragma once
// The text of single records, upper-case hex, each line ended by CR LF.
// Every function writes at Out and returns the end of what it wrote.

#include <cstddef>
#include <cstdint>
#include <string_view>

// Data bytes per record as written: 32 in S3 records, 16 in S2 records.
inline constexpr std::size_t kS3DataBytes = 32;
inline constexpr std::size_t kS2DataBytes = 16;
// The count bytes of those full records: address, data and checksum.
inline constexpr unsigned kFullS3Count = 4 + kS3DataBytes + 1;
inline constexpr unsigned kFullS2Count = 3 + kS2DataBytes + 1;
// The longest data record line, CR LF included: a full S3 record.
inline constexpr std::size_t kLongestDataLine = 16 + 2 * kS3DataBytes;
// An S0 record holds at most this many name characters (count byte L + 3).
inline constexpr std::size_t kLongestHeaderName = 252;
inline constexpr std::size_t kLongestHeaderLine = 12 + 2 * kLongestHeaderName;

// S3 record of Count (1 to 32) bytes at Address. The bytes go out word-swapped:
// each group of four from Data is written in reverse order, and a trailing
// group of 1 to 3 bytes is reversed among itself. Nothing past Count is read.
char* FormatS3Record(char* Out, std::uint32_t Address, const std::uint8_t* Data, std::size_t Count) noexcept;

// S2 record of Count (1 to 16) bytes, unswapped, at the 24-bit Address.
char* FormatS2Record(char* Out, std::uint32_t Address, const std::uint8_t* Data, std::size_t Count) noexcept;

// The plain forms of the two above, one byte at a time: the reference they
// must match byte for byte, for tests and fuzz targets.
char* ReferenceFormatS3Record(char* Out, std::uint32_t Address, const std::uint8_t* Data, std::size_t Count) noexcept;
char* ReferenceFormatS2Record(char* Out, std::uint32_t Address, const std::uint8_t* Data, std::size_t Count) noexcept;

// S0 record holding Name, of which at most its first 252 characters; an empty
// name is written as one byte 00.
char* FormatS0Record(char* Out, std::string_view Name) noexcept;

char* FormatS7Record(char* Out, std::uint32_t StartAddress) noexcept;
// Only the low 24 bits of StartAddress are written.
char* FormatS8Record(char* Out, std::uint32_t StartAddress) noexcept;

// Characters of the data records for Count bytes.
std::size_t DataRecordsTextLength(std::size_t Count, bool S3Mode) noexcept;
