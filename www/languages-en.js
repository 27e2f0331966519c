// Web interface strings: English.
// One string per line: key="text"; values hold no double quote, backslash, angle bracket or line break.
// Error pages, waiting and refresh pages
not_implemented="Not Implemented";
method_not_implemented="This request method is not supported.";
error400="Bad Request";
not_found="Not Found";
bad_file="The page or file does not exist, or the request is not valid.";
no_shares_available="No shared folders are available.";
wizard_pls_wait="Please wait...";
wait_process="Please wait while the router applies the settings...";
// Common buttons
apply_mark="Apply";
cancel_mark="Cancel";
continue_mark="Continue";
exit_mark="Exit";
// Password recovery
unauthorized="Unauthorized";
no_permission="Log in with the administrator user name and password to manage this router.";
router_password_recovery="Router Password Recovery";
recover_info1="To recover the password, enter the serial number of the router.";
enter_sn="Serial number";
find_sn="The serial number is printed on the label on the bottom of the router.";
sn_not_match="The serial number does not match. Try again.";
recovered_succes="You have recovered the administrator password.";
router_admin_username="Administrator user name";
router_admin_password="Administrator password";
use_recovered_password_login="You can now log in with the recovered password.";
login_again="Log In Again";
// Password recovery questions (first question)
pwd_question1_1="What is the name of your first pet?";
pwd_question1_2="In which city were you born?";
pwd_question1_3="What is the maiden name of your mother?";
pwd_question1_4="What was the name of your first school?";
pwd_question1_5="What is the first name of your best childhood friend?";
pwd_question1_6="What was the make of your first car?";
pwd_question1_7="In which street did you grow up?";
pwd_question1_8="What is your favourite book?";
pwd_question1_9="What was your first job?";
// Password recovery questions (second question)
pwd_question2_1="What is the name of your favourite teacher?";
pwd_question2_2="In which city did your parents meet?";
pwd_question2_3="What is your favourite food?";
pwd_question2_4="What is the name of the hospital where you were born?";
pwd_question2_5="What was your childhood nickname?";
pwd_question2_6="What is your favourite film?";
pwd_question2_7="What is the first name of your oldest sibling?";
pwd_question2_8="Where did you spend your first holiday?";
// Page headers
wir_wning="Link rates of up to %s Mbps (%s Mbps) depend on the capabilities of the connected devices.";
wan_setup="WAN Setup";
// Basic home
internet="Internet";
wireless="Wireless";
stowline="USB Storage";
wlan_mark_guest="Guest Network";
status_mark="Status:";
good_mark="GOOD";
error_mark="Error:";
not_connected="Not connected";
warning_head="Warning:";
OFF_b_mark="Wireless is off";
no_security="No security";
guest_table_ssid="Network name (SSID):";
key_passphrase="Network key (password):";
not_enable="Not enabled";
ready_mark="Ready";
no_usb_drive="No USB drive";
not_supported="Not supported";
// Advanced home and menus
wizard_head="Setup Wizard";
wps_wzd_head="WPS Wizard";
usb_header="USB Functions";
media_server="Media Server";
stowline_storage="USB Storage";
usb_share_print="Printer Sharing";
stowline_vault="Vault";
usb_settings="USB Settings";
content_filter="Security";
block_sites_head="Block Sites";
block_serv_head="Block Services";
block_schedule_head="Schedule";
email_head="E-mail";
ipmac_head="IP/MAC Binding";
router_status_ap="Access Point";
on_mark="On";
off_mark="Off";
static_ip="Static IP";
pppoe2_other="PPPoE Session 2";
show_statistics="Show Statistics";
conn_status="Connection Status";
// Status values
yes_mark="Yes";
no_mark="No";
configured="Configured";
not_configured="Not configured";
sec_wep="WEP";
sec_wpa="WPA-PSK";
sec_wpa2="WPA2-PSK";
sec_wpas="WPA-PSK + WPA2-PSK";
sec_wpa_enterprise="WPA/WPA2 Enterprise";
sec_off="None";
wlan_mode_54="Up to 54 Mbps";
wlan_mode_347="Up to 347 Mbps";
wlan_mode_800="Up to 800 Mbps";
wlan_mode_1733="Up to 1733 Mbps";
// Wireless regions
coun_af="Africa";
coun_as="Asia";
coun_au="Australia";
coun_ca="Canada";
coun_eu="Europe";
coun_is="Israel";
coun_jp="Japan";
coun_ko="Korea";
coun_mx="Mexico";
coun_sa="South America";
coun_na="North America";
coun_us="United States";
coun_ch="China";
coun_in="India";
coun_ma="Malaysia";
coun_md_1="Middle East (Algeria/Syria/Yemen)";
coun_md_2="Middle East (Iran/Lebanon/Qatar)";
coun_md_3="Middle East (Turkey/Egypt/Tunisia/Kuwait)";
coun_md_4="Middle East (Saudi Arabia)";
coun_md_5="Middle East (United Arab Emirates)";
coun_ru="Russia";
coun_si="Singapore";
coun_ta="Taiwan";
coun_middle_east="Middle East";
// Internet settings: IPv6 name servers
basic_int_dns="Domain Name Server (DNS) Address";
basic_int_autodns="Get Automatically from ISP";
basic_int_these="Use These DNS Servers";
basic_int_primary_dns="Primary DNS";
basic_int_second_dns="Secondary DNS";
// E-mail notification
email_address1="Send to this e-mail address";
email_server="Outgoing mail server";
email_port="Outgoing mail server port";
// Operating modes
operation_mode_1="Operation Mode";
rae_rm="Router mode";
ap_mode="Access point mode";
// USB storage
my_router="My Router";
usb_share_basic="Shared Folders";
usb_access_admin="Admin";
usb_access_no_pass="All - no password";
usb_not_share="Not Shared";
// Traffic meter
tm_warn_reached="Your Internet traffic has reached";
tm_warn_percent="percent";
tm_warn_of_limit="of the monthly limit of";
tm_unit_mbytes="MB";
tm_unit_hours="hours";
tm_start_date="Start date";
tm_current_date="Current date";
tm_volume_left="Remaining";
// Language
language_head="Language";
language_select="Display language";
language_auto="Auto (browser language)";
language_version="Language table version";
language_check="Check Online";
language_upload="Upload Language Table";
language_changing="The router is changing the language. Please wait...";
language_changed="The language was changed.";
language_change_failed="The language table could not be downloaded. Check the Internet connection and try again.";
