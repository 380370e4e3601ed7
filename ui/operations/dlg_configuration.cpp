// The configuration sub-page: import and restore defaults.
#include "ui/operations/dlg_configuration.h"

#include "core/language/language.h"
#include "core/util/text_conversion.h"
#include "ui/operations/dlg_operate.h"

// Each control's object name is its template id.
CDlgConfiguration::CDlgConfiguration()
    : CBatchSubPage(true),
      label(this),
      pathEdit(this),
      browseButton(this),
      importButton(this),
      separator(this),
      defaultsButton(this) {
  const std::pair<QWidget*, int> ids[] = {{&label, kIdLabel},         {&pathEdit, kIdPath},
                                          {&browseButton, kIdBrowse}, {&importButton, kIdImport},
                                          {&separator, kIdSeparator}, {&defaultsButton, kIdDefaults}};
  for (const auto& [widget, id] : ids) widget->setObjectName(QString::number(id));
  SetUpPathEdit(pathEdit);
  // A one-pixel-high black box frame serves as a horizontal line.
  separator.setFrameShape(QFrame::Box);
  separator.setLineWidth(1);
  separator.setStyleSheet(QStringLiteral("color: black;"));
  connect(&browseButton, &QPushButton::clicked, this, &CDlgConfiguration::OnBrowseConfigFile);
  connect(&importButton, &QPushButton::clicked, this, &CDlgConfiguration::OnUpdateConfig);
  connect(&defaultsButton, &QPushButton::clicked, this, &CDlgConfiguration::OnDefaultSetting);
}

void CDlgConfiguration::LayoutControls() {
  LayoutFileRow(label, pathEdit, browseButton);
  importButton.setGeometry(10, 58, 110, 28);
  // The line's width follows the page's width, so this needs the placement that Create makes
  // first.
  separator.setGeometry(0, 106, width() - 30, 1);
  defaultsButton.setGeometry(10, 127, 110, 28);
}

void CDlgConfiguration::SetTexts() {
  SetLabelText(label, Text(QStringLiteral("tx.Config_file")));
  SetBrowseCaption(browseButton);
  SetButtonText(importButton, Text(QStringLiteral("tx.ImportConfig")));
  SetButtonText(defaultsButton, Text(QStringLiteral("tx.DefaultSetting")));
}

// The chosen path is converted into configFilePath right away. A cancelled dialog keeps both the
// old text and the old path.
void CDlgConfiguration::OnBrowseConfigFile() {
  const QString chosen = BrowseForFile(QStringLiteral("coi Files (*.coi)|*.coi||"), pathEdit.text());
  if (chosen.isEmpty()) return;
  pathEdit.setText(chosen);
  CStringToAnsi(pathEdit.text(), configFilePath);
}

// The checks run in order: empty path, unreadable file, busy batch, then confirmation. The path is
// converted again from the edit each time. WPARAM carries the address of the configFilePath
// member, which the page object owns.
void CDlgConfiguration::OnUpdateConfig() {
  CStringToAnsi(pathEdit.text(), configFilePath);
  if (configFilePath.empty()) {
    ShowBox("info.select_updata_config_file", kWarning);
    return;
  }
  if (RefuseUnreadableFile(configFilePath)) return;
  if (RefuseWhileBusy()) return;
  if (ShowBox("msg.Ensure_updata_config", kQuestion) != 1) return;
  SendToPage(pm::WM_BATCH_CONFIG_IMPORT, reinterpret_cast<pm::WPARAM>(&configFilePath));
}

// At least one device must be checked in the page's tree. Without a page the check is given null
// pointers. No file is involved, so no file check runs here.
void CDlgConfiguration::OnDefaultSetting() {
  CDlgOperate* page = ParentPage();
  if (!HasCheckedTreeItem(page ? &page->deviceTree : nullptr, page ? &page->selectedCount : nullptr)) {
    ShowBox("msg.Sel_dev_first", kNotice);
    return;
  }
  if (RefuseWhileBusy()) return;
  if (ShowBox("msg.Ensure_default_setting", kQuestion) != 1) return;
  SendToPage(pm::WM_BATCH_DEFAULTS);
}
