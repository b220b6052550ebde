/*
 * Hosts the built VST3 module directly through its factory: two instances are built, each with its
 * editor view embedded in an X window the test creates, and both views get the same run loop from
 * their frames. The test drives that run loop itself, polling the registered descriptors and
 * firing the due timers, so the editors paint only while it is serviced. After both editors have
 * painted, the first view is closed, and the second must keep its registrations and still repaint
 * when its controller gets a new value. The run loop and frames are declared outside the block
 * that holds the instances, so they outlive every view that may unregister from them.
 */
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/gui/iplugview.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivstmessage.h>
#include <poll.h>
#include <algorithm>
#include <string>
#include <vector>
#include "tests/support/DisplayAtoms.h"
#include "tests/editor/HostedPluginHome.h"
#include "tests/support/Vst3Module.h"
#include "tests/editor/XDisplayCapture.h" // last: it undoes Xlib's macros

namespace SOLMIRA_TEST_UNIT {

// The built VST3 module hosted through the VST3 interfaces by a host that
// hands every plug-in window the same run loop (as Ardour and JUCE's own host
// do): closing one editor must leave the others served by that run loop. It
// reads its windows from the screen, so it runs alone, like the user tests.

namespace
{
    using namespace Steinberg;

    // Interface identifiers are compared through the SDK's own helper; every queryInterface here
    // relies on it.
    bool sameIid (const TUID a, const TUID b) { return FUnknownPrivate::iidEqual (a, b); }

    /** The host's run loop, owned by the test: the plug-in registers its file
        descriptors and timers here, and the test services them. */
    class RunLoop final : public Linux::IRunLoop
    {
    public:
        tresult PLUGIN_API registerEventHandler (Linux::IEventHandler* handler, Linux::FileDescriptor fd) override
        {
            // A null handler is refused. Duplicate registrations are kept as separate entries, so
            // service calls such a handler once per entry.
            if (handler == nullptr)
                return kInvalidArgument;
            handlers.push_back ({ handler, fd });
            return kResultTrue;
        }

        tresult PLUGIN_API unregisterEventHandler (Linux::IEventHandler* handler) override
        {
            // Removes every registration of this handler, whatever its descriptor; an unknown
            // handler still reports success.
            handlers.erase (std::remove_if (handlers.begin(), handlers.end(),
                                            [handler] (const Registration& r) { return r.handler == handler; }),
                            handlers.end());
            return kResultTrue;
        }

        tresult PLUGIN_API registerTimer (Linux::ITimerHandler* handler, Linux::TimerInterval ms) override
        {
            // A zero interval is refused because service would fire such a timer on every pass.
            // The first due time is now plus the interval: registered at counter 1000 with 16 ms,
            // it first fires on a pass at 1016 or later.
            if (handler == nullptr || ms == 0)
                return kInvalidArgument;
            timers.push_back ({ handler, ms, juce::Time::getMillisecondCounter() + (juce::uint32) ms });
            return kResultTrue;
        }

        tresult PLUGIN_API unregisterTimer (Linux::ITimerHandler* handler) override
        {
            timers.erase (std::remove_if (timers.begin(), timers.end(), [handler] (const Timer& t) { return t.handler == handler; }),
                          timers.end());
            return kResultTrue;
        }

        // The test owns the run loop and outlives every view: no reference counting.
        tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override
        {
            // Answers only as IRunLoop or FUnknown; any other identifier gets a null pointer and
            // kNoInterface.
            if (sameIid (iid, Linux::IRunLoop::iid) || sameIid (iid, FUnknown::iid))
            {
                *obj = this;
                return kResultOk;
            }
            *obj = nullptr;
            return kNoInterface;
        }

        // Fixed counts, so a plug-in releasing the run loop never deletes it.
        uint32 PLUGIN_API addRef() override { return 1; }
        uint32 PLUGIN_API release() override { return 1; }

        /** Waits up to ms for a registered descriptor to be readable, hands each
            readable one to its handler and runs the timers that are due. */
        void service (int ms)
        {
            // Works on a copy because a handler may register or unregister from inside onFDIsSet,
            // which would disturb iteration over the live vector.
            auto ready = handlers;
            std::vector<pollfd> fds;
            for (const auto& r : ready)
                fds.push_back ({ r.fd, POLLIN, 0 });
            // With nothing registered it sleeps for the same time, so the caller's loop still
            // waits instead of spinning.
            if (fds.empty())
                juce::Thread::sleep (ms);
            else
                ::poll (fds.data(), (nfds_t) fds.size(), ms);

            // fds and ready line up by index. Hang-up and error wake the handler too, so it can
            // notice a closed descriptor; isRegistered skips a handler that an earlier callback in
            // this pass unregistered.
            for (size_t i = 0; i < ready.size(); ++i)
                if ((fds[i].revents & (POLLIN | POLLHUP | POLLERR)) != 0 && isRegistered (ready[i]))
                    ready[i].handler->onFDIsSet (ready[i].fd);

            // A due timer is rescheduled from now, not from its old due time, so a late pass fires
            // it once: interval 10, due 100, now 135 gives one call and a new due time of 145.
            const auto now = juce::Time::getMillisecondCounter();
            for (auto& t : timers)
                if (now >= t.due)
                {
                    t.due = now + (juce::uint32) t.interval;
                    t.handler->onTimer();
                }
        }

        // The test reads this count to see whether any view still has descriptors with the loop.
        size_t numEventHandlers() const { return handlers.size(); }

    private:
        struct Registration
        {
            Linux::IEventHandler* handler;
            Linux::FileDescriptor fd;
        };

        struct Timer
        {
            Linux::ITimerHandler* handler;
            Linux::TimerInterval interval;
            juce::uint32 due;
        };

        // A registration still counts only if both its handler and its descriptor are still
        // listed.
        bool isRegistered (const Registration& r) const
        {
            return std::any_of (handlers.begin(), handlers.end(),
                                [&r] (const Registration& h) { return h.handler == r.handler && h.fd == r.fd; });
        }

        std::vector<Registration> handlers;
        std::vector<Timer> timers;
    };

    /** The host's frame around one view; it hands out the shared run loop. */
    class Frame final : public IPlugFrame
    {
    public:
        explicit Frame (RunLoop& loop) : runLoop (loop) {}

        // Any size the view asks for is approved by passing it back to the view's onSize; the
        // host's X window keeps its own size.
        tresult PLUGIN_API resizeView (IPlugView* view, ViewRect* rect) override
        {
            if (view == nullptr || rect == nullptr)
                return kInvalidArgument;
            return view->onSize (rect);
        }

        tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override
        {
            if (sameIid (iid, IPlugFrame::iid) || sameIid (iid, FUnknown::iid))
            {
                *obj = this;
                return kResultOk;
            }
            // A view asking its frame for the run loop gets the shared one, which is how both
            // views end up on the same loop.
            if (sameIid (iid, Linux::IRunLoop::iid))
            {
                *obj = &runLoop;
                return kResultOk;
            }
            *obj = nullptr;
            return kNoInterface;
        }

        // Fixed counts, like the run loop's: the frames live on the test's stack.
        uint32 PLUGIN_API addRef() override { return 1; }
        uint32 PLUGIN_API release() override { return 1; }

    private:
        RunLoop& runLoop;
    };

    template <typename Interface>
    Interface* queryFrom (FUnknown* object)
    {
        void* result = nullptr;
        // Returns null when the object is null or lacks the interface; a pointer returned carries
        // the reference queryInterface added, which the caller releases.
        if (object == nullptr || object->queryInterface (Interface::iid, &result) != kResultOk)
            return nullptr;
        return static_cast<Interface*> (result);
    }

    /** One instance of the plug-in as a host builds it: component and
        controller connected, and the controller's editor view in a window of
        the host's own. */
    struct Instance
    {
        // Each failed step returns early, leaving the later members null and attached false, which
        // the test checks; the destructor copes with whatever was built.
        Instance (IPluginFactory& factory, const TUID componentClass, Frame& frame, ::Display* display, int x)
        {
            void* object = nullptr;
            if (factory.createInstance (componentClass, Vst::IComponent::iid, &object) != kResultOk || object == nullptr)
                return;
            component = static_cast<Vst::IComponent*> (object);
            component->initialize (nullptr);

            TUID controllerClass;
            if (component->getControllerClassId (controllerClass) != kResultOk)
                return;
            object = nullptr;
            if (factory.createInstance (controllerClass, Vst::IEditController::iid, &object) != kResultOk || object == nullptr)
                return;
            controller = static_cast<Vst::IEditController*> (object);
            controller->initialize (nullptr);

            // Both sides must expose a connection point; without one the instance stops here and
            // has no view.
            componentPoint = queryFrom<Vst::IConnectionPoint> (component);
            controllerPoint = queryFrom<Vst::IConnectionPoint> (controller);
            if (componentPoint == nullptr || controllerPoint == nullptr)
                return;
            // Connected in both directions so messages can pass either way between component and
            // controller.
            componentPoint->connect (controllerPoint);
            controllerPoint->connect (componentPoint);

            view = controller->createView (Vst::ViewType::kEditor);
            if (view == nullptr)
                return;
            // The frame is set before attaching, so the view can already ask it for the run loop
            // while being attached.
            view->setFrame (&frame);

            // A 325 by 454 child of the root window at (x, 40); XSync makes it exist on the server
            // before the view embeds into it.
            window = XCreateSimpleWindow (display, DefaultRootWindow (display), x, 40, 325, 454, 0, 0, 0);
            XMapWindow (display, window);
            XSync (display, 0);
            // Only kResultTrue counts as attached; any other result leaves removed uncalled at
            // close.
            attached = view->attached ((void*) window, kPlatformTypeX11EmbedWindowID) == kResultTrue;
            this->display = display;
            // Since the window is a child of the root, these bounds are screen coordinates for the
            // grabs.
            bounds = { x, 40, 325, 454 };
        }

        /** The host closes the editor: the view is removed and released. */
        void closeView()
        {
            // A second call returns here, so the destructor after an explicit close does nothing
            // more to the view.
            if (view == nullptr)
                return;
            if (attached)
                view->removed();
            view->setFrame (nullptr);
            view->release();
            view = nullptr;
            attached = false;
        }

        ~Instance()
        {
            // Teardown runs in reverse order of construction: view, connections, controller,
            // component, and the X window last.
            closeView();
            if (componentPoint != nullptr && controllerPoint != nullptr)
            {
                componentPoint->disconnect (controllerPoint);
                controllerPoint->disconnect (componentPoint);
            }
            for (FUnknown* point : { (FUnknown*) componentPoint, (FUnknown*) controllerPoint })
                if (point != nullptr)
                    point->release();
            if (controller != nullptr)
            {
                controller->terminate();
                controller->release();
            }
            if (component != nullptr)
            {
                component->terminate();
                component->release();
            }
            if (window != 0)
            {
                XDestroyWindow (display, window);
                XSync (display, 0);
            }
        }

        /** The plug-in's identifier of the parameter with this title; -1 when there is none. */
        Vst::ParamID parameterTitled (const std::u16string& title) const
        {
            // The loop ends at once when there is no controller.
            for (int32 i = 0; controller != nullptr && i < controller->getParameterCount(); ++i)
            {
                Vst::ParameterInfo info {};
                // The title must match exactly; it is read up to its terminating zero.
                if (controller->getParameterInfo (i, info) == kResultOk
                    && std::u16string (reinterpret_cast<const char16_t*> (info.title)) == title)
                    return info.id;
            }
            return (Vst::ParamID) -1;
        }

        juce::Image screen (const XDisplayCapture::Connection& connection) const
        {
            return XDisplayCapture::grab (connection, bounds);
        }

        Vst::IComponent* component = nullptr;
        Vst::IEditController* controller = nullptr;
        Vst::IConnectionPoint* componentPoint = nullptr;
        Vst::IConnectionPoint* controllerPoint = nullptr;
        IPlugView* view = nullptr;
        bool attached = false;
        ::Display* display = nullptr;
        unsigned long window = 0;
        juce::Rectangle<int> bounds;
    };

    /** Services the run loop until the condition holds; false if it still does
        not after a wait long enough for a busy machine. */
    template <typename Condition>
    bool serviceUntil (RunLoop& loop, Condition condition, int timeoutMs = 20000)
    {
        // The condition is checked before any servicing, so one that already holds returns at
        // once; otherwise each pass services for up to 10 ms and rechecks.
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
        while (! condition())
        {
            if (juce::Time::getMillisecondCounter() > end)
                return false;
            loop.service (10);
        }
        return true;
    }

    // An editor counts as painted when differingPixels over its grab exceeds this.
    constexpr int paintedPanel = 100;

    // Copies the identifier of the first class in the audio effect category; false when the
    // factory has none.
    bool audioEffectClass (IPluginFactory& factory, TUID classId)
    {
        for (int32 i = 0; i < factory.countClasses(); ++i)
        {
            PClassInfo info {};
            if (factory.getClassInfo (i, &info) == kResultOk && std::string (info.category) == kVstAudioEffectClass)
            {
                std::copy (std::begin (info.cid), std::end (info.cid), classId);
                return true;
            }
        }
        return false;
    }
} // namespace

TEST (PluginSharedRunLoop, ClosingOneEditorLeavesTheOtherServedByTheRunLoop)
{
    // The editors' first opening copies presets and writes settings: into a home of the test's own.
    const HostedPluginHome::TemporaryHome home;
    DisplayAtoms::createWindowManagerAtoms();
    XDisplayCapture::Connection display;
    ASSERT_NE (display.get(), nullptr) << "no X display";

    Vst3Module module;
    // When the module could not be loaded, dlerror gives the reason.
    ASSERT_NE (module.getFactory, nullptr) << dlerror();
    IPluginFactory* factory = module.getFactory();
    ASSERT_NE (factory, nullptr);
    TUID componentClass;
    ASSERT_TRUE (audioEffectClass (*factory, componentClass));

    // Declared before the inner block so both outlive the instances, whose destructors close views
    // that may still call into the loop.
    RunLoop runLoop;
    Frame firstFrame (runLoop), secondFrame (runLoop);
    {
        // Windows at x 20 and 380, each 325 wide, so their grabs do not overlap (20 + 325 = 345).
        Instance first (*factory, componentClass, firstFrame, display.get(), 20);
        Instance second (*factory, componentClass, secondFrame, display.get(), 380);
        ASSERT_TRUE (first.attached && second.attached);

        // Both editors must have painted before the first closes, so both are known to be served
        // by the loop.
        ASSERT_TRUE (serviceUntil (runLoop, [&]
        {
            return XDisplayCapture::differingPixels (first.screen (display)) > paintedPanel
                   && XDisplayCapture::differingPixels (second.screen (display)) > paintedPanel;
        })) << "the editors never painted";
        EXPECT_GT (runLoop.numEventHandlers(), 0u);

        // Closing the first view may remove only its own registrations.
        first.closeView();

        // The second editor's registrations stay: the run loop still serves it.
        EXPECT_GT (runLoop.numEventHandlers(), 0u);

        // A value set by the host reaches the open editor, which repaints.
        const auto stereoOn = second.parameterTitled (u"stereoOn");
        ASSERT_NE (stereoOn, (Vst::ParamID) -1);
        // The snapshot is taken before the value changes, so any later difference comes from the
        // repaint.
        const auto before = second.screen (display);
        ASSERT_EQ (second.controller->setParamNormalized (stereoOn, 1.0), kResultTrue);
        EXPECT_TRUE (serviceUntil (runLoop, [&]
        {
            const auto now = second.screen (display);
            // Any single differing pixel counts here, unlike the painted threshold.
            for (int y = 0; y < now.getHeight(); ++y)
                for (int x = 0; x < now.getWidth(); ++x)
                    if (now.getPixelAt (x, y) != before.getPixelAt (x, y))
                        return true;
            return false;
        }, 10000)) << "the remaining editor no longer repaints";

        second.closeView();
    }
    // By now both views are closed and both instances destroyed, so any registration left would
    // have outlived its view.
    EXPECT_EQ (runLoop.numEventHandlers(), 0u) << "every view closed leaves nothing registered";
    EXPECT_TRUE (home.documents.getChildFile ("Zendra/Settings/SolmiraHX2719.setting").existsAsFile())
        << "the editors' settings belong in the test's home";
}

} // namespace SOLMIRA_TEST_UNIT
