// Damage to a local store file, for the tests of what the program does with
// a damaged store.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <string>

namespace heduo::test {

// Damages the store file as a failing disk would: the first 300 bytes of a
// table's first page (its root) turned over.
inline void DamageTable(const std::filesystem::path& file, const char* table) {
  constexpr std::size_t count = 300;
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.string().c_str(), &db), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db,
                               "SELECT rootpage, (SELECT page_size FROM pragma_page_size) FROM sqlite_master"
                               " WHERE name = ?",
                               -1, &st, nullptr),
            SQLITE_OK);
  sqlite3_bind_text(st, 1, table, -1, SQLITE_STATIC);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW) << table;
  const auto page = static_cast<std::size_t>(sqlite3_column_int64(st, 0));
  const auto pageSize = static_cast<std::size_t>(sqlite3_column_int64(st, 1));
  sqlite3_finalize(st);
  sqlite3_close(db);
  std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
  f.seekg(static_cast<std::streamoff>((page - 1) * pageSize));
  std::string bytes(count, '\0');
  f.read(bytes.data(), static_cast<std::streamsize>(count));
  for (char& c : bytes) c = static_cast<char>(~c);
  f.seekp(static_cast<std::streamoff>((page - 1) * pageSize));
  f.write(bytes.data(), static_cast<std::streamsize>(count));
  ASSERT_TRUE(f.good());
}

}  // namespace heduo::test
