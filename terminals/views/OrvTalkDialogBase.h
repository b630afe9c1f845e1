#pragma once

#include "OrvTerDialogFrame.h"

#include <OrvNameLimit.h>

#include <QString>

#include <array>

class OrvVolumeRow;
class QLineEdit;
class QVBoxLayout;

// The frame of the talk-family settings dialogs: the terminal dialog frame with its own
// measures and an "OK" button, not modal by itself. Confirm runs accept(), which each dialog
// overrides with its write sequence; cancel and close reject.
class OrvTalkDialogBase : public OrvTerDialogFrame
{
    Q_OBJECT

public:
    explicit OrvTalkDialogBase(QWidget *parent = nullptr);
    ~OrvTalkDialogBase() override;

protected:
    QVBoxLayout *bodyLayout() const { return body(); }
    // Adds the name row ("fEditName") with an optional hint line under it; the field refuses
    // names past the limit (the hint, when given, must state the same limit).
    QLineEdit *addNameRow(const QString &label, const QString &hint = QString(),
                          int limit = OrvNameLimit::kNameBytes,
                          OrvNameLimit::Unit unit = OrvNameLimit::Utf8Bytes);
    // Adds the group of the four talk volumes (capture, call, bell, broadcast). The texts come
    // from the dialog so they stay in its translation context.
    std::array<OrvVolumeRow *, 4> addVolumeGroup(const QString &title,
                                                 const std::array<QString, 4> &labels);
    void onConfirm() override { accept(); }

private:
    static OrvTerDialogLook look();
};
