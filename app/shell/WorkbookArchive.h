#pragma once
// How the records of workbook documents and exported sheets announce their
// class and version in a framework archive, and how a bad record is
// reported: a class tag is the record's name as a narrow byte string in the
// framework's length-prefixed form, followed by a 32-bit version. Streams
// written before tags existed have none; the operation's serialization
// context says so.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/framework/Archive.h"

class CAccountRelocator;
class CInstLocator;
class CSerializationContext;
class CSubscribedInstLoc;
namespace Accounts
{
class CAccountList;
}

// Storing: writes the tag and version and returns the version. Loading:
// reads a tag (a prefix announcing wide characters reads as an empty tag),
// throws bad schema when it differs from tag (byte for byte), then returns
// the stored version without checking its range.
uint32_t ReadWriteClassTag(platform::Archive& archive, std::string_view tag, uint32_t version);

// Loading a stream whose context has no class tags: returns legacy and reads
// nothing. Otherwise ReadWriteClassTag with highest (so a save stores the
// highest version) and a version outside lowest..highest throws bad schema.
uint32_t SerializeVersionTag(platform::Archive& archive, std::string_view tag, uint32_t lowest, uint32_t highest,
                             uint32_t legacy, const CSerializationContext& context);

// Throws the framework's archive exception with the cause, named after the
// title of the archive's file (its name without folder and extension), or
// "Workbook" when the archive has no file or the title is empty.
[[noreturn]] void ThrowWorkbookArchiveException(const platform::Archive& archive, platform::ArchiveError::Cause cause);

// The name ThrowWorkbookArchiveException gives the archive's exceptions, and
// the same for the archives of a file.
std::string GetWorkbookArchiveName(const platform::Archive& archive);
std::string WorkbookArchiveNameOf(const std::wstring& path);

// An instrument locator in a workbook: the wide string "CInstLocator", 32-bit
// 1, a 32-bit byte count and the locator's blob. A stream without class tags
// holds the six fields only. False when the locator cannot be written, or
// what is read is no locator (the locator is then unchanged).
bool SerializeInstLocator(platform::Archive& archive, CInstLocator& locator, const CSerializationContext& context);

// Checks a count just read before anything is allocated or looped for it:
// when the archive's file has a length above 0 and below 32 MiB, that length
// is the limit; a count above the limit, or above the bytes that remain when
// the stream knows them (every counted item takes at least one byte), throws
// bad schema.
void CheckArchiveCount(const platform::Archive& archive, uint64_t count, uint64_t limit);

// A subscribed locator stored as its plain locator (SerializeInstLocator);
// reading assigns what was read, so the subscription moves only when the
// locator changed.
bool SerializeSubscribedInstLoc(platform::Archive& archive, CSubscribedInstLoc& locator,
                                const CSerializationContext& context);

// An account or session number: the wide string "CSessionLocator", 32-bit 1,
// then the value; a stream without class tags holds the value only. A read
// that finds another tag or version sets the value to -1 and returns false.
bool SerializeSessionLocator(platform::Archive& archive, int32_t& value, const CSerializationContext& context);

// An account reference through the relocator of the current load or save:
// storing writes the id without its two top bits; loading gives the id of
// the current account the stored one stands for, -1 for none. parent owns
// any question the relocator asks.
bool SerializeAccountId(platform::Archive& archive, CAccountRelocator& relocator, Accounts::CAccountList& accounts,
                        int32_t& accountId, const CSerializationContext& context, void* parent = nullptr);
