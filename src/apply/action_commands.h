// The device actions of the runner, by family. Each takes the submission's
// flags and parameters as the request process left them.
#pragma once

#include <string_view>

#include "apply/action_flags.h"
#include "template/state/state_dial.h"

namespace orvik::apply {

// The maker's web host: target of connection tests, and the name the dial
// trigger asks for.
inline constexpr std::string_view kMakerWebHost = template_::kDialProbeHost;

// Runs "<program> <verb> > /dev/console" through the shell and waits.
void service(std::string_view program, std::string_view verb = {});

// Removes a file named by its device path.
void remove_device_file(std::string_view device_path);

// Network (action_network.cc).
void action_hijack_wan(const ApplyState&);
void action_connect(const ApplyState& state);
void connection_test(bool scan_first, bool force, bool in_background);
int ping_host(int count, std::string_view host, std::string_view output, bool in_background);

// Radios (action_radio.cc).
void action_wireless_restart(const ApplyState& state);
void action_radio_schedule(const ApplyState&);
void action_acl_remove(const ApplyState&);
void action_wps(const ApplyState& state);
void radio_schedule_apply(bool compare_with_before);

// System (action_system.cc).
[[noreturn]] void action_factory_reset(const ApplyState&);
[[noreturn]] void action_reboot(const ApplyState&);
void action_ddns_register(const ApplyState&);
void action_mode_switch(const ApplyState&);
void action_led(const ApplyState&);
void action_device_name(const ApplyState&);
void action_bandwidth(const ApplyState&);

}  // namespace orvik::apply
