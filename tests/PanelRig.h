#pragma once

// A processor with one module panel laid out at the editor's base size, plus what the panel tests
// need to act as a user (press, drag) and as a host (set a parameter), and to see the result.
#include "WidgetTestHelpers.h"

#include "editor/Knob.h"
#include "editor/ModeTiles.h"
#include "editor/Pills.h"
#include "editor/Segmented.h"
#include "editor/SourcePills.h"
#include "editor/Toggle.h"
#include "editor/panels/Panel.h"
#include "plugin/KnockProcessor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace knock::test
{
/** Every component under `root` (not `root` itself), depth first, in child order. */
inline void forEachChild (juce::Component& root,
                          const std::function<void (juce::Component&)>& visit)
{
    for (auto* child : root.getChildren())
    {
        visit (*child);
        forEachChild (*child, visit);
    }
}

/** Every component of type T under `root`. */
template <typename T> std::vector<T*> findAll (juce::Component& root)
{
    std::vector<T*> found;
    forEachChild (root,
                  [&found] (juce::Component& c)
                  {
                      if (auto* t = dynamic_cast<T*> (&c))
                          found.push_back (t);
                  });
    return found;
}

/** A press on `target`'s centre, a drag by `offset` and a release. */
inline void drag (juce::Component& target, juce::Point<float> offset)
{
    const auto start = target.getLocalBounds().getCentre().toFloat();
    const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier);
    target.mouseDown (mouseAt (target, start));
    target.mouseDrag (mouseAt (target, start + offset * 0.5f, left, start, true));
    target.mouseDrag (mouseAt (target, start + offset, left, start, true));
    target.mouseUp (mouseAt (target, start + offset, juce::ModifierKeys(), start, true));
}

/** What the parameters report while a test acts: gesture starts and ends and value changes. */
struct ParameterLog : juce::AudioProcessorParameter::Listener
{
    enum class Kind
    {
        begin,
        value,
        end
    };

    struct Event
    {
        int index;
        Kind kind;
    };

    explicit ParameterLog (KnockProcessor& p) : processor (p)
    {
        for (auto* parameter : processor.getParameters())
            parameter->addListener (this);
    }

    ~ParameterLog() override
    {
        for (auto* parameter : processor.getParameters())
            parameter->removeListener (this);
    }

    void parameterValueChanged (int index, float) override
    {
        events.push_back ({index, Kind::value});
    }
    void parameterGestureChanged (int index, bool starting) override
    {
        events.push_back ({index, starting ? Kind::begin : Kind::end});
    }

    /** The id of the one parameter that every logged event belongs to; empty when none or more. */
    juce::String onlyParameter() const
    {
        if (events.empty())
            return {};
        for (const auto& e : events)
            if (e.index != events.front().index)
                return {};
        return idOf (events.front().index);
    }

    bool changedAValue() const
    {
        return std::any_of (
            events.begin(), events.end(), [] (const Event& e) { return e.kind == Kind::value; });
    }

    /** True when the log is one begin, at least one value change and one end, in that order. */
    bool isOneCompleteGesture() const
    {
        if (events.size() < 3 || events.front().kind != Kind::begin ||
            events.back().kind != Kind::end)
            return false;
        for (size_t i = 1; i + 1 < events.size(); ++i)
            if (events[i].kind != Kind::value)
                return false;
        return true;
    }

    juce::String idOf (int index) const
    {
        if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (
                processor.getParameters()[index]))
            return withId->paramID;
        return {};
    }

    KnockProcessor& processor;
    std::vector<Event> events;
};

/** Acts on a parameter-bound widget as a user would: drags a knob, presses a button, a pill that
    is not lit, or a segment, tile or switch until something changes. Returns what the parameters
   saw. */
inline std::vector<ParameterLog::Event> touch (KnockProcessor& processor, juce::Component& widget)
{
    ParameterLog log (processor);

    if (auto* knob = dynamic_cast<Knob*> (&widget))
    {
        // A knob at the top of its range cannot go up: then it is moved down instead.
        drag (knob->slider, {30.0f, -60.0f});
        if (!log.changedAValue())
        {
            log.events.clear();
            drag (knob->slider, {-30.0f, 60.0f});
        }
        return log.events;
    }

    if (auto* button = dynamic_cast<juce::Button*> (&widget))
    {
        clickAt (*button, button->getLocalBounds().getCentre().toFloat());
        return log.events;
    }

    if (auto* source = dynamic_cast<SourcePills*> (&widget))
    {
        for (auto* pill : source->pills)
        {
            if (!pill->getToggleState())
            {
                clickAt (*pill, pill->getLocalBounds().getCentre().toFloat());
                break;
            }
        }
        return log.events;
    }

    if (auto* pills = dynamic_cast<Pills*> (&widget))
    {
        for (auto* button : pills->buttons)
        {
            if (pills->isSwitch || !button->getToggleState())
            {
                clickAt (*button, button->getLocalBounds().getCentre().toFloat());
                break;
            }
        }
        return log.events;
    }

    // Segments, tiles and switches: press a grid of points until one changes the parameter.
    const auto bounds = widget.getLocalBounds().toFloat();
    for (int row = 0; row < 6 && log.events.empty(); ++row)
        for (int column = 0; column < 24 && log.events.empty(); ++column)
            clickAt (widget,
                     {bounds.getWidth() * (static_cast<float> (column) + 0.5f) / 24.0f,
                      bounds.getHeight() * (static_cast<float> (row) + 0.5f) / 6.0f});
    return log.events;
}

/** True for the widgets that bind to one parameter. */
inline bool isBoundWidget (juce::Component& c)
{
    return dynamic_cast<Knob*> (&c) != nullptr || dynamic_cast<Pills*> (&c) != nullptr ||
           dynamic_cast<Segmented*> (&c) != nullptr || dynamic_cast<Toggle*> (&c) != nullptr ||
           dynamic_cast<ModeTiles*> (&c) != nullptr;
}

/** A prepared processor and one module panel at the base size of the detail area. */
struct PanelRig : ::testing::Test
{
    static constexpr int panelWidth = 1208;
    static constexpr int panelHeight = 278;

    void SetUp() override { processor.prepareToPlay (48000.0, 512); }

    template <typename PanelType> PanelType& build()
    {
        auto made = std::make_unique<PanelType> (processor);
        auto& result = *made;
        made->setBounds (0, 0, panelWidth, panelHeight);
        panel = std::move (made);
        return result;
    }

    /** Sets a parameter in its own units, as the host does. */
    void setFromHost (const juce::String& id, float plain)
    {
        auto* parameter = processor.apvts.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plain));
    }

    float valueOf (const juce::String& id)
    {
        return processor.apvts.getRawParameterValue (id)->load();
    }

    KnockProcessor processor;
    std::unique_ptr<Panel> panel;
};
} // namespace knock::test
