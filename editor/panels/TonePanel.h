#pragma once

#include "editor/panels/Panel.h"

namespace knock
{
class EqCurve;
class FreqMarks;

/** TONE: the bus EQ's three sections of knobs under one curve that spans them all. */
class TonePanel : public Panel
{
public:
    explicit TonePanel (KnockProcessor& processor);
    ~TonePanel() override;

    /** The base layout, then the curve across the three sections' upper strips and its
        frequency marks along their title row. */
    void resized() override;

    EqCurve* curve = nullptr;
    FreqMarks* marks = nullptr;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TonePanel)
};
} // namespace knock
