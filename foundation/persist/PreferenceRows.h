#pragma once
// Per-user settings in UPreferences: one row per owner and setting name, the
// value as text. Owner 0 holds the settings of the whole database.
// Integers are stored as decimal text, unsigned integers as the signed
// decimal text of their bit pattern (4294967295 as "-1"), doubles as "%.6f".

#include "platform/ado/Ado.h"

#include <cstdint>
#include <string>

namespace CPersist {

int GetPreference(_ConnectionPtr connection, long ownerId, const std::string& name, std::string& value,
                  std::string& error, const std::string& defaultValue);
int GetPreference(_ConnectionPtr connection, long ownerId, const std::string& name, std::int32_t& value,
                  std::string& error, std::int32_t defaultValue);
int GetPreference(_ConnectionPtr connection, long ownerId, const std::string& name, std::uint32_t& value,
                  std::string& error, std::uint32_t defaultValue);
int GetPreference(_ConnectionPtr connection, long ownerId, const std::string& name, double& value,
                  std::string& error, double defaultValue);

// Writes in a transaction of its own (nested inside the caller's, if any):
// the old row is deleted and the new one inserted together or not at all.
int SavePreference(_ConnectionPtr connection, long ownerId, const std::string& name, const std::string& value,
                   std::string& error);
int SavePreference(_ConnectionPtr connection, long ownerId, const std::string& name, std::int32_t value,
                   std::string& error);
int SavePreference(_ConnectionPtr connection, long ownerId, const std::string& name, std::uint32_t value,
                   std::string& error);
int SavePreference(_ConnectionPtr connection, long ownerId, const std::string& name, double value,
                   std::string& error);
// A literal would otherwise pick the integer form.
int SavePreference(_ConnectionPtr, long, const std::string&, const char*, std::string&) = delete;

// The forms without an error text: failures are thrown (daxLayer::CAPIException).
std::string GetPreference(_ConnectionPtr connection, long ownerId, const std::string& name,
                          const std::string& defaultValue);
void SavePreference(_ConnectionPtr connection, long ownerId, const std::string& name,
                    const std::string& value);

// Failures are thrown (daxLayer::CAPIException).
void DeletePreference(_ConnectionPtr connection, long ownerId, const std::string& name);
void DeleteOwnerPreferences(_ConnectionPtr connection, long ownerId);
void DeleteAllUserPreferences(_ConnectionPtr connection);

// The text forms of values, shared with the settings code.
std::string PreferenceText(std::int32_t value);
std::string PreferenceText(std::uint32_t value);
std::string PreferenceText(double value); // "%.6f", independent of the locale
// The leading number of a text; no number reads as 0; integers beyond the
// 32-bit range read as the nearest limit.
std::int32_t PreferenceToInt(const std::string& text);
std::uint32_t PreferenceToUnsigned(const std::string& text);
double PreferenceToDouble(const std::string& text);

} // namespace CPersist
