// What the five sub-pages of the batch-operation page share.
#include "ui/operations/batch_sub_page.h"

#include <QFileDialog>
#include <QFontInfo>
#include <QLineEdit>
#include <QPainter>

#include "core/files/regular_file.h"
#include "core/language/language.h"
#include "ui/controls/dlg_tip.h"
#include "ui/framework/colours.h"
#include "ui/framework/key_filter.h"
#include "ui/framework/modal_seam.h"
#include "ui/operations/dlg_operate.h"

// Starts hidden. Only a page built with swallowKeys false gets Enter and Esc back.
CBatchSubPage::CBatchSubPage(bool swallowKeys) {
  hide();
  // The batch page swallows Enter and Esc for all its children; the reboot
  // page takes them back.
  if (!swallowKeys) keyfilter::KeepEnterAndEsc(this);
}

CBatchSubPage::~CBatchSubPage() = default;

// Repeated calls do nothing. The steps run in a set order: parent, then placement on the sub-page
// area, skins, layout (which may read the placed size), texts, and last the subclass hook, which
// sees finished controls.
void CBatchSubPage::Create(CDlgOperate* page) {
  if (created_) return;
  created_ = true;
  setParent(page);
  hide();
  if (page) page->PlaceSubPage(this);
  // Only direct child buttons get the common skin.
  for (CxSkinButton* button : findChildren<CxSkinButton*>(Qt::FindDirectChildrenOnly))
    button->SetSkin(179, 178, 180, 177);
  LayoutControls();
  SetTexts();
  OnInitialised();
}

// Null as well when the parent is not a CDlgOperate.
CDlgOperate* CBatchSubPage::ParentPage() const { return qobject_cast<CDlgOperate*>(parentWidget()); }

// Only the language change is handled, and it returns 1; any other message returns 0.
pm::LRESULT CBatchSubPage::OnPrivateMessage(unsigned message, pm::WPARAM, pm::LPARAM) {
  if (message != pm::WM_LANGUAGE_CHANGED) return 0;
  SetTexts();
  return 1;
}

void CBatchSubPage::SetButtonText(CxSkinButton& button, const QString& text) {
  button.setText(text);
  button.caption = text;
  button.SetToolTipText(text);
  button.update();
}

// The font comes from the parent. A point-sized font gets its resolved pixel size first, so the
// loop can count down. The room is 2 pixels narrower than the label.
void CBatchSubPage::SetLabelText(QLabel& label, const QString& text) {
  constexpr int kSmallestPixels = 10;
  QFont font = label.parentWidget() ? label.parentWidget()->font() : label.font();
  if (font.pixelSize() <= 0) font.setPixelSize(QFontInfo(font).pixelSize());
  const QRect room(0, 0, label.width() - 2, label.height());
  label.setToolTip(QString());
  // One line at the page's size; else two lines, then a smaller font.
  for (int pixels = font.pixelSize(); pixels >= kSmallestPixels; --pixels) {
    font.setPixelSize(pixels);
    const QFontMetrics metrics(font);
    const bool oneLine = metrics.horizontalAdvance(text) <= room.width();
    const bool wrapped = !oneLine && metrics.boundingRect(room, Qt::TextWordWrap, text).height() <= room.height() &&
                         metrics.boundingRect(room, Qt::TextWordWrap, text).width() <= room.width();
    if (oneLine || wrapped) {
      label.setFont(font);
      label.setWordWrap(wrapped);
      label.setText(text);
      return;
    }
  }
  // Nothing fitted: font holds the last size tried, 10 pixels, or the starting size when that was
  // already below 10.
  const QFontMetrics metrics(font);
  label.setFont(font);
  label.setWordWrap(false);
  label.setText(metrics.elidedText(text, Qt::ElideRight, room.width()));
  label.setToolTip(text);
}

// "/a/b.coi" gives "/a". "b.coi", and "/b.coi" (slash at index 0), give an empty folder.
QString CBatchSubPage::StartFolderFor(const QString& path) {
  const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
  return slash > 0 ? path.left(slash) : QString();
}

// Example: "coi Files (*.coi)|*.coi||" splits into four parts. The first pair is kept as it is,
// since it already holds "(*.coi)". The next description is empty, so the result is "coi Files
// (*.coi)". An odd last part is never read.
QString CBatchSubPage::DialogFilter(const QString& pipeFilter) {
  const QStringList parts = pipeFilter.split(QLatin1Char('|'));
  QStringList entries;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    const QString& description = parts[i];
    const QString& pattern = parts[i + 1];
    if (description.isEmpty()) break;
    // The dialog takes its patterns from the parentheses of the description.
    entries << (description.contains(QLatin1Char('(') + pattern + QLatin1Char(')'))
                    ? description
                    : description + QStringLiteral(" (") + pattern + QLatin1Char(')'));
  }
  return entries.join(QStringLiteral(";;"));
}

void CBatchSubPage::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), colours::FromColorRef(colours::kWhite));
}

// kQuestion alone decides whether Cancel is offered; kind is also passed on unchanged.
int CBatchSubPage::ShowBox(const char* key, int kind) {
  return ShowTipBox(Text(QString::fromLatin1(key)), Text(QStringLiteral("msg.Msg")), kind == kQuestion, true, kind);
}

// Without a parent page nothing counts as busy.
bool CBatchSubPage::RefuseWhileBusy() const {
  const CDlgOperate* page = ParentPage();
  if (!page || !page->IsBatchBusy()) return false;
  ShowBox("info.Configuring_wait", kNotice);
  return true;
}

// Only an existing file can be chosen. Any result other than Accepted, including the request's
// default Rejected, yields an empty string.
QString CBatchSubPage::BrowseForFile(const QString& pipeFilter, const QString& currentPath) {
  const QString startFolder = StartFolderFor(currentPath);
  QFileDialog dialog(this, QString(), startFolder, DialogFilter(pipeFilter));
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  modal::ModalRequest request;
  request.kind = QStringLiteral("file-open");
  request.text = startFolder;
  request.defaultResult = QDialog::Rejected;
  request.dialog = &dialog;
  if (modal::Exec(dialog, request) != QDialog::Accepted) return {};
  return dialog.selectedFiles().value(0);
}

void CBatchSubPage::SendToPage(unsigned message, pm::WPARAM wParam, pm::LPARAM lParam) {
  if (CDlgOperate* page = ParentPage()) pm::SendPrivateMessage(page, message, wParam, lParam);
}

// Only ReadStatus::kRead counts as readable; every other status shows the error box.
bool CBatchSubPage::RefuseUnreadableFile(const std::string& path) {
  files::FileDescriptor fd;
  struct stat info {};
  if (files::OpenRegularFile(path, fd, info) == files::ReadStatus::kRead) return false;
  ShowBox("info.file_not_readable", kError);
  return true;
}

// A path is never cut nor trimmed: the system allows far longer paths than
// any line of text, and a name may end in a blank, so a changed path would
// name another file, or none. The box holds 32767 units, more than a path
// the system can open.
void CBatchSubPage::SetUpPathEdit(QLineEdit& pathEdit) { pathEdit.setReadOnly(true); }

// Fixed places: the upgrade and configuration pages put their next button below this row, at y =
// 58.
void CBatchSubPage::LayoutFileRow(QLabel& label, QLineEdit& pathEdit, CxSkinButton& browseButton) {
  label.setGeometry(10, 10, 110, 28);
  pathEdit.setGeometry(130, 10, 180, 28);
  browseButton.setGeometry(320, 10, 28, 28);
}

// The "..." caption is not translated, and unlike SetButtonText it gets no tooltip.
void CBatchSubPage::SetBrowseCaption(CxSkinButton& browseButton) {
  browseButton.setText(QStringLiteral("..."));
  browseButton.caption = QStringLiteral("...");
  browseButton.update();
}
