#pragma once
// Settings of the build: the maker's hosts, the hotline, the crash-report key
// and the push channel. Each has a default here; a settings file
// "settings.json" in the data directory (a JSON object of texts by the names
// below) overrides the defaults, and environment variables override both:
//
//   serviceRoot         MERCHANT_SERVICE_ROOT       the maker's fixed service root (used with "helpdesk")
//   webHost             MERCHANT_WEB_HOST           the maker's web host (SMS codes, authorisation URL)
//   mobileSiteHost      MERCHANT_MOBILE_SITE_HOST   mobile-site base; always ends with "/"
//   hotline             MERCHANT_HOTLINE            customer hotline, display form ("400-000-0000")
//   crashReportKey      MERCHANT_CRASH_REPORT_KEY   crash-report application key, 32 lower-case hex digits
//   pushServiceAddress  MERCHANT_PUSH_SERVICE       push channel, "host:port"
//   appStoreLookupUrl   MERCHANT_APP_STORE_LOOKUP   the application store's lookup address for this app
//   bluetoothBackend    MERCHANT_BLUETOOTH          "auto" (the adapter when the machine has one, else
//                                                   the simulated printers), "adapter" or "simulated"
//   simulatedPrinters   MERCHANT_SIMULATED_PRINTERS names of the simulated printers, comma-separated
//                                                   (empty: none)
//   maxReplyBytes       MERCHANT_MAX_REPLY_BYTES    largest HTTP reply body read, in bytes (1 to 1 GiB;
//                                                   default 16 MiB); a larger reply fails
//   pictureRoot         MERCHANT_PICTURE_ROOT       base address of dish pictures; always ends with "/"
//
// Addresses must be absolute http or https URLs. A value that does not fit is
// reported on stderr and the next source down is used instead; an empty
// environment variable counts as unset. The values are read once, on first
// use.

#include <cstdint>
#include <filesystem>
#include <string>

class BuildSettings {
public:
    struct Values {
        std::string serviceRoot;
        std::string webHost;
        std::string mobileSiteHost;
        std::string hotline;
        std::string crashReportKey;
        std::string pushServiceAddress;
        std::string appStoreLookupUrl;
        std::string bluetoothBackend;
        std::string simulatedPrinters;
        std::string maxReplyBytes; // decimal digits
        std::string pictureRoot;
    };

    static std::string serviceRoot();
    static std::string webHost();
    static std::string mobileSiteHost();
    // Display form, with hyphens.
    static std::string hotline();
    // What is dialled: the hotline's digits (and a leading "+"), nothing else.
    static std::string hotlineDial();
    static std::string crashReportKey();
    static std::string pushServiceAddress();
    static std::string appStoreLookupUrl();
    static std::string bluetoothBackend();
    static std::string simulatedPrinters();
    static std::int64_t maxReplyBytes();
    static std::string pictureRoot();

    // Everything at once, as read on first use.
    static Values current();
    // The built-in values.
    static Values defaults();
    // Reads the values now: defaults, then `settingsFile` (when it exists),
    // then the environment.
    static Values load(const std::filesystem::path& settingsFile);
    static std::string dialForm(const std::string& hotline);

    static constexpr const char* kSettingsFileName = "settings.json";

    // Test-only: forgets the values read, so the next use reads them again.
    static void resetForTesting();
};
