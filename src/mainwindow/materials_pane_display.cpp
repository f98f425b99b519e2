// Showing the current material: every editor takes its value and every
// property panel the face of the material's switch.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPixmap>
#include <QPushButton>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

#include "common/numbers.h"
#include "common/text.h"
#include "mainwindow/materials_pane.h"
#include "maps/poser_paths.h"
#include "maps/qt/thumbnails.h"
#include "model/model.h"
#include "platform/dialog_preview.h"
#include "platform/files.h"
#include "platform/qt/controls.h"
#include "platform/qt/qt_ui.h"
#include "platform/qt/thumbnail_picture.h"

namespace vandrel {

namespace {

QColor ColorOf(const ColorRec& c) { return QColor(c[0] & 255, c[1] & 255, c[2] & 255); }

// How far apart two colours are to the eye: the ratio of their relative
// luminances (1 for the same, 21 for black on white).
double Contrast(const QColor& a, const QColor& b) {
  const auto linear = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
  const auto luminance = [&](const QColor& c) {
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
  };
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The red of a missing map's path: pure red, which stands out on the white
// and the near-black bases of light and dark themes alike; on a base where it
// would not (a mid-grey or reddish one) the lighter or darker red that does.
QColor MissingMapColor(const QColor& base) {
  const QColor red(255, 0, 0);
  if (Contrast(red, base) >= 3.0) return red;
  QColor best = red;
  for (const QColor& other :
       {QColor(255, 150, 150), QColor(255, 210, 210), QColor(150, 0, 0), QColor(90, 0, 0)})
    if (Contrast(other, base) > Contrast(best, base)) best = other;
  return best;
}

}  // namespace

QString ShownDecimal(const std::string& pointText) {
  QString text = FromPoserText(pointText);
  const QString sign = QLocale().decimalPoint();
  if (sign != ".") text.replace('.', sign);
  return text;
}

void MaterialsPane::SetSwatch(int index, const QColor& color) {
  swatchColors_[static_cast<std::size_t>(index)] = color;
  // The material's colour, framed in the theme's text colour, which stands
  // out on the window in light and dark themes alike.
  SHP[static_cast<std::size_t>(index)]->setStyleSheet(
      QString("QPushButton { background-color: %1; border: 1px solid palette(window-text); }")
          .arg(color.name()));
}

QColor MaterialsPane::SwatchColor(int index) const { return swatchColors_[static_cast<std::size_t>(index)]; }

void MaterialsPane::ShowMapThumbnail(int index, const std::string& poserPath) {
  vandrel::ShowMapThumbnail(poserPath, imgThumb[static_cast<std::size_t>(index)],
                            lblThumb[static_cast<std::size_t>(index)]);
}

void MaterialsPane::ShowArrivedThumbnails() {
  const MaterialRec* m = CurrentMaterial();
  if (!m) return;
  const std::string maps[4] = {m->TextureMap.str(), m->BumpMap.str(), m->ReflectionMap.str(),
                               m->TransparencyMap.str()};
  for (int j = 0; j < 4; ++j) ShowMapThumbnail(j, maps[j]);
}

void MaterialsPane::ShowMaterial() {
  const MaterialRec* m = CurrentMaterial();
  if (!m) return;
  gState.EventsOn = false;
  // Brings a panel into the face of the switch; the editors take the
  // material's value in either face, so the window never shows another
  // record's value.
  auto face = [this, m](int panel) {
    if (m->SwitchOn(panel) == PanelIsOff(panel)) TogglePanel(panel);
  };
  constexpr int kSwatchOrder[4] = {0, 2, 1, 3};
  const ColorRec* colors[4] = {&m->ObjectColor, &m->HighlightColor, &m->AmbientColor, &m->ReflectiveColor};
  for (int i : kSwatchOrder) {
    face(kObjectColorPanel + i);
    SetSwatch(i, ColorOf(*colors[i]));
  }
  const int valuePanels[7] = {kHighlightSizePanel,       kTransparencyMinPanel, kTransparencyMaxPanel,
                              kTransparencyFalloffPanel, kTextureStrengthPanel, kBumpStrengthPanel,
                              kReflectionStrengthPanel};
  const QString values[7] = {
      QString::number(m->HighlightSize),         QString::number(m->TransparencyMin),
      QString::number(m->TransparencyMax),       ShownDecimal(FormatSingle(m->TransparencyFalloff)),
      FromPoserText(m->TextureStrength.str()),   FromPoserText(m->BumpStrength.str()),
      FromPoserText(m->ReflectionStrength.str())};
  const double bars[7] = {double(m->HighlightSize),
                          double(m->TransparencyMin),
                          double(m->TransparencyMax),
                          RoundHalfEven(100.0 * double(m->TransparencyFalloff)),
                          RoundHalfEven(Val(m->TextureStrength)),
                          RoundHalfEven(Val(m->BumpStrength)),
                          RoundHalfEven(Val(m->ReflectionStrength))};
  for (int i = 0; i < 7; ++i) {
    face(valuePanels[i]);
    // The bar first, so that its whole value does not replace a stored
    // fraction ("12.5") in the box; the box's own check then runs on the
    // stored text.
    controls::setValue(SCR[i], static_cast<int>(std::clamp(bars[i], -1000.0, 1000.0)));
    controls::setText(TXT[ValueBox(i)], values[i]);
  }
  const std::string maps[4] = {m->TextureMap.str(), m->BumpMap.str(), m->ReflectionMap.str(),
                               m->TransparencyMap.str()};
  for (int j = 0; j < 4; ++j) {
    face(kTextureMapPanel + j);
    QLineEdit* box = TXT[PathBox(j)];
    const bool missing = !IsNoMap(maps[j]) && !FileExists(PoserPathToFilePath(maps[j]));
    // A missing map in red while the box is usable, any other in the theme's
    // own text colour; a disabled box keeps the greyed text of every disabled
    // control.
    box->setPalette(QPalette());
    if (missing) {
      QPalette palette = box->palette();
      for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        palette.setColor(group, QPalette::Text, MissingMapColor(palette.color(group, QPalette::Base)));
      box->setPalette(palette);
    }
    controls::setText(box, FromPoserText(maps[j]));
    ShowMapThumbnail(j, maps[j]);
  }
  QCheckBox* boxes[3] = {chkApplyTextures, chkMultiplyThroughLights, chkMultiplyThroughKdColor};
  for (QCheckBox* box : boxes) controls::setChecked(box, false);
  const bool ticked[3] = {!m->KsIgnoreTexture, m->MultiplyThroughLights, m->MultiplyThroughKdColor};
  for (int i = 0; i < 3; ++i) {
    face(kApplyTexturePanel + i);
    if (ticked[i]) controls::setChecked(boxes[i], true);
  }
  gState.EventsOn = true;
}

}  // namespace vandrel
