#pragma once

// PluginCore: the host-facing base of every plug-in instance. It keeps what the host gave at creation
// (host callback and reference value, host block, second host text), the product definition, the UI
// language named by the host-information text, the host-facing flags and the instance's two context
// locks, and it makes every call into the host-format wrapper. Host calls run on the calling thread
// with that operation's lock held; the lazily asked host application belongs to the UI thread.

#include "plugincore/HostCallback.h"
#include "plugincore/HostCallbackBlocks.h"
#include "plugincore/PluginCoreBlocks.h"
#include "plugincore/ThreadController.h"

#include "qvbase/util/CheckedValue.h"
#include "qvbase/util/Signal.h"
#include "qvbase/util/String.h"

#include <cstdint>
#include <memory>

class PluginDefinition;

class PluginCore
{
public:
    // UI languages by index; the code texts are those of the "Lang:" item.
    static constexpr std::int32_t kLanguageEnglish = 0;
    static constexpr const char* kLanguageCodes[] = {"en", "ja", "de", "fr", "it", "es", "ko"};
    static constexpr std::int32_t kLanguageCount = 7;
    static constexpr const char* kLanguageItemPrefix = "Lang:";
    static constexpr char kHostInfoSeparator = '|';
    static constexpr const char* kHostFormatNames[] = {"SA",     "DX",     "VST",    "DPM-RT", "DPM-AS", "TDM",
                                                       "AAX-RT", "AAX-AS", "AAX-TI", "AU",     "MAS",    "VST3"};
    static constexpr std::int32_t kHostFormatCount = 12;
    static constexpr const char* kUnknownHostFormatName = "?";

    // The host's answer to the activation query.
    struct HostActivation
    {
        bool state = false;
        std::int32_t valueA = 0;
        std::int32_t valueB = 0;
        friend bool operator==(const HostActivation&, const HostActivation&) = default;
    };

    // An empty host callback (null function) is accepted; every host call then raises EmptyHostCallback.
    PluginCore(PluginCoreHostCallbackFunction hostCallback, std::int64_t hostReference, const String& secondHostText,
               const PluginCoreHostBlock& hostBlock);
    PluginCore(const PluginCore&) = delete;
    PluginCore& operator=(const PluginCore&) = delete;
    virtual ~PluginCore();

    // --- Hooks the instance replaces ---------------------------------------------------------------
    // Restores only the element data of a chunk; here: nothing accepted (0) and success.
    virtual bool RestoreStateChunkVersioned(std::uint32_t size, const std::uint8_t* data, float version,
                                            std::uint8_t& accepted);
    virtual void BeforeHostCall(std::int32_t magic, std::int32_t hostOpcode, std::int32_t context);
    virtual void AfterHostCall();
    virtual void PreProcess(std::uint32_t value, std::uint8_t* bytes);
    virtual void PostProcess();
    virtual void OnProcessingTick(std::uint32_t value, std::uint64_t valueA, std::uint64_t valueB);
    // The DSP root's message hook; true when it took the message.
    virtual bool HandleTransformMessage(std::int32_t context, std::uint32_t messageId, std::uint32_t size,
                                        const std::uint8_t* data);

    // --- Host calls --------------------------------------------------------------------------------
    // The wrapper's answer (0 = success) unless said otherwise. Each raises EmptyHostCallback when the
    // wrapper gave no callback.
    std::int32_t CallHost(std::int32_t hostOpcode, std::int32_t context, void* block) const;
    std::int32_t SendParamChange(std::int32_t context, std::uint32_t kind, std::uint32_t paramIndex, float value);
    std::int32_t SendLatency(std::int32_t context, std::int32_t latency);
    std::int32_t SendRequest(std::int32_t context);
    std::int32_t SendEndUICode();
    std::int32_t SendBeginUICode();
    // On success the host's own added delay in samples is written; otherwise latency is left alone.
    std::int32_t QueryExtraLatency(std::int32_t& latency);
    // True only when the host answered 0 and set the record's taken word (zeroed before the call).
    bool SendControlEvent(HostControlEventBlock& event);
    std::int32_t SendFlag(std::int32_t context, bool flag);
    // True with the host's answer on success; false and answer untouched otherwise.
    bool QueryActivation(HostActivation& answer);
    // Seconds; 0 when the host call fails.
    float QueryProcessingTime();
    float QueryUITime();
    std::int32_t SendPrivateMessage(std::int32_t context, std::uint32_t messageId, std::uint32_t size,
                                    std::uint64_t data);

    // Asked from the host while not known yet (null until the host answers with a name).
    String GetHostApplicationName();
    // Asked from the host while not valid; a version of 0 leaves it invalid.
    checked_value<float> GetHostApplicationNumber();

    // --- What the host gave ------------------------------------------------------------------------
    const PluginCoreHostBlock& GetHostBlock() const { return m_hostBlock; }
    std::int64_t GetHostReference() const { return m_hostReference; }
    const String& GetSecondHostText() const { return m_secondHostText; }
    std::int32_t GetHostFormat() const { return m_hostFormat; }
    String GetHostFormatName() const { return GetHostFormatName(m_hostFormat); }
    static String GetHostFormatName(std::int32_t hostFormat);

    std::int32_t GetUILanguage() const { return m_uiLanguage; }
    bool IsLanguageGiven() const { return m_languageGiven; }

    // --- Core state --------------------------------------------------------------------------------
    const PluginDefinition& GetDefinition() const { return *m_definition; }
    ThreadController& GetThreadController() const { return *m_threadController; }
    Signal<>& GetNotificationSignal() { return m_notificationSignal; }

    std::uint8_t GetHostFlag() const { return m_hostFlag; }
    void SetHostFlag(std::uint8_t flag) { m_hostFlag = flag; }
    bool IsDefaultState() const { return m_defaultState; }
    void ClearDefaultState() { m_defaultState = false; }

private:
    void ParseLanguage();
    void QueryHostApplication();

    Signal<> m_notificationSignal;
    PluginCoreHostBlock m_hostBlock;
    std::int32_t m_uiLanguage = kLanguageEnglish;
    bool m_languageGiven = false;
    const PluginDefinition* m_definition = nullptr;
    std::uint8_t m_hostFlag = 0;
    bool m_defaultState = true;
    HostCallback m_hostCallback;
    std::int64_t m_hostReference = 0;
    String m_secondHostText;
    std::int32_t m_hostFormat = 0;
    String m_hostApplicationName;
    checked_value<float> m_hostApplicationVersion;
    std::unique_ptr<ThreadController> m_threadController;
};
