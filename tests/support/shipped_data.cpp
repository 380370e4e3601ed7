// The shipped "Config File" folder as this build stages it.
#include "tests/support/shipped_data.h"

#include <filesystem>
#include <system_error>

namespace testsupport {

// DIVAROD_SHIPPED_DATA_DIR must expand to a string literal, as QStringLiteral requires.
QString ShippedDataFolder() { return QStringLiteral(DIVAROD_SHIPPED_DATA_DIR); }

QString ShippedFile(const QString& relative) { return ShippedDataFolder() + QLatin1Char('/') + relative; }

QString ShippedProgramFolder() {
  const QString folder = ShippedDataFolder();
  // Keeps everything up to and including the last '/': ".../shipped/Config File" gives
  // ".../shipped/". With no '/' present, lastIndexOf gives -1 and the result is empty.
  return folder.left(folder.lastIndexOf(QLatin1Char('/')) + 1);
}

std::string CopyShippedData(const QString& programFolder) {
  std::error_code error;
  std::filesystem::create_directories(programFolder.toStdString(), error);
  if (!error)
    std::filesystem::copy(ShippedDataFolder().toStdString(), programFolder.toStdString() + "/Config File",
                          std::filesystem::copy_options::recursive, error);
  // The message of the first failing step, or an empty string when both steps succeeded.
  return error ? error.message() : std::string();
}

}  // namespace testsupport
