// Web interface strings: German.
// One string per line: key="text"; values hold no double quote, backslash, angle bracket or line break.
// Error pages, waiting and refresh pages
not_implemented="Nicht implementiert";
method_not_implemented="Diese Anfragemethode wird nicht unterstützt.";
error400="Ungültige Anfrage";
not_found="Nicht gefunden";
bad_file="Die Seite oder Datei existiert nicht, oder die Anfrage ist ungültig.";
no_shares_available="Es sind keine freigegebenen Ordner verfügbar.";
wizard_pls_wait="Bitte warten...";
wait_process="Bitte warten Sie, während der Router die Einstellungen übernimmt...";
// Common buttons
apply_mark="Übernehmen";
cancel_mark="Abbrechen";
continue_mark="Weiter";
exit_mark="Beenden";
// Password recovery
unauthorized="Nicht autorisiert";
no_permission="Melden Sie sich mit dem Benutzernamen und dem Passwort des Administrators an, um diesen Router zu verwalten.";
router_password_recovery="Wiederherstellung des Router-Passworts";
recover_info1="Geben Sie zur Wiederherstellung des Passworts die Seriennummer des Routers ein.";
enter_sn="Seriennummer";
find_sn="Die Seriennummer steht auf dem Etikett an der Unterseite des Routers.";
sn_not_match="Die Seriennummer stimmt nicht überein. Versuchen Sie es erneut.";
recovered_succes="Sie haben das Administratorpasswort wiederhergestellt.";
router_admin_username="Benutzername des Administrators";
router_admin_password="Administratorpasswort";
use_recovered_password_login="Sie können sich jetzt mit dem wiederhergestellten Passwort anmelden.";
login_again="Erneut anmelden";
// Password recovery questions (first question)
pwd_question1_1="Wie hieß Ihr erstes Haustier?";
pwd_question1_2="In welcher Stadt wurden Sie geboren?";
pwd_question1_3="Wie lautet der Geburtsname Ihrer Mutter?";
pwd_question1_4="Wie hieß Ihre erste Schule?";
pwd_question1_5="Wie heißt Ihr bester Freund aus Kindertagen mit Vornamen?";
pwd_question1_6="Welche Marke hatte Ihr erstes Auto?";
pwd_question1_7="In welcher Straße sind Sie aufgewachsen?";
pwd_question1_8="Was ist Ihr Lieblingsbuch?";
pwd_question1_9="Was war Ihre erste Arbeitsstelle?";
// Password recovery questions (second question)
pwd_question2_1="Wie heißt Ihre Lieblingslehrerin oder Ihr Lieblingslehrer?";
pwd_question2_2="In welcher Stadt haben sich Ihre Eltern kennengelernt?";
pwd_question2_3="Was ist Ihr Lieblingsessen?";
pwd_question2_4="Wie heißt das Krankenhaus, in dem Sie geboren wurden?";
pwd_question2_5="Wie war Ihr Spitzname als Kind?";
pwd_question2_6="Was ist Ihr Lieblingsfilm?";
pwd_question2_7="Wie heißt Ihr ältestes Geschwister mit Vornamen?";
pwd_question2_8="Wo haben Sie Ihren ersten Urlaub verbracht?";
// Page headers
wir_wning="Verbindungsraten von bis zu %s Mbit/s (%s Mbit/s) hängen von den Fähigkeiten der verbundenen Geräte ab.";
wan_setup="WAN-Einrichtung";
// Basic home
internet="Internet";
wireless="WLAN";
stowline="USB-Speicher";
wlan_mark_guest="Gastnetzwerk";
status_mark="Status:";
good_mark="GUT";
error_mark="Fehler:";
not_connected="Nicht verbunden";
warning_head="Warnung:";
OFF_b_mark="WLAN ist ausgeschaltet";
no_security="Keine Sicherheit";
guest_table_ssid="Netzwerkname (SSID):";
key_passphrase="Netzwerkschlüssel (Passwort):";
not_enable="Nicht aktiviert";
ready_mark="Bereit";
no_usb_drive="Kein USB-Laufwerk";
not_supported="Nicht unterstützt";
// Advanced home and menus
wizard_head="Einrichtungsassistent";
wps_wzd_head="WPS-Assistent";
usb_header="USB-Funktionen";
media_server="Medienserver";
stowline_storage="USB-Speicher";
usb_share_print="Druckerfreigabe";
stowline_vault="Tresor";
usb_settings="USB-Einstellungen";
content_filter="Sicherheit";
block_sites_head="Websites sperren";
block_serv_head="Dienste sperren";
block_schedule_head="Zeitplan";
email_head="E-Mail";
ipmac_head="IP/MAC-Bindung";
router_status_ap="Access Point";
on_mark="Ein";
off_mark="Aus";
static_ip="Statische IP";
pppoe2_other="PPPoE-Sitzung 2";
show_statistics="Statistik anzeigen";
conn_status="Verbindungsstatus";
// Status values
yes_mark="Ja";
no_mark="Nein";
configured="Konfiguriert";
not_configured="Nicht konfiguriert";
sec_wep="WEP";
sec_wpa="WPA-PSK";
sec_wpa2="WPA2-PSK";
sec_wpas="WPA-PSK + WPA2-PSK";
sec_wpa_enterprise="WPA/WPA2 Enterprise";
sec_off="Keine";
wlan_mode_54="Bis zu 54 Mbit/s";
wlan_mode_347="Bis zu 347 Mbit/s";
wlan_mode_800="Bis zu 800 Mbit/s";
wlan_mode_1733="Bis zu 1733 Mbit/s";
// Wireless regions
coun_af="Afrika";
coun_as="Asien";
coun_au="Australien";
coun_ca="Kanada";
coun_eu="Europa";
coun_is="Israel";
coun_jp="Japan";
coun_ko="Korea";
coun_mx="Mexiko";
coun_sa="Südamerika";
coun_na="Nordamerika";
coun_us="Vereinigte Staaten";
coun_ch="China";
coun_in="Indien";
coun_ma="Malaysia";
coun_md_1="Naher Osten (Algerien/Syrien/Jemen)";
coun_md_2="Naher Osten (Iran/Libanon/Katar)";
coun_md_3="Naher Osten (Türkei/Ägypten/Tunesien/Kuwait)";
coun_md_4="Naher Osten (Saudi-Arabien)";
coun_md_5="Naher Osten (Vereinigte Arabische Emirate)";
coun_ru="Russland";
coun_si="Singapur";
coun_ta="Taiwan";
coun_middle_east="Naher Osten";
// Internet settings: IPv6 name servers
basic_int_dns="DNS-Serveradresse (Domain Name Server)";
basic_int_autodns="Automatisch vom Internetanbieter beziehen";
basic_int_these="Diese DNS-Server verwenden";
basic_int_primary_dns="Primärer DNS-Server";
basic_int_second_dns="Sekundärer DNS-Server";
// E-mail notification
email_address1="An diese E-Mail-Adresse senden";
email_server="Postausgangsserver";
email_port="Port des Postausgangsservers";
// Operating modes
operation_mode_1="Betriebsmodus";
rae_rm="Routermodus";
ap_mode="Access-Point-Modus";
// USB storage
my_router="Mein Router";
usb_share_basic="Freigegebene Ordner";
usb_access_admin="Admin";
usb_access_no_pass="Alle - ohne Passwort";
usb_not_share="Nicht freigegeben";
// Traffic meter
tm_warn_reached="Ihr Internetverkehr erreicht";
tm_warn_percent="Prozent";
tm_warn_of_limit="des monatlichen Limits von";
tm_unit_mbytes="MB";
tm_unit_hours="Stunden";
tm_start_date="Startdatum";
tm_current_date="Aktuelles Datum";
tm_volume_left="Verbleibend";
// Language
language_head="Sprache";
language_select="Anzeigesprache";
language_auto="Automatisch (Browsersprache)";
language_version="Version der Sprachtabelle";
language_check="Online prüfen";
language_upload="Sprachtabelle hochladen";
language_changing="Der Router wechselt die Sprache. Bitte warten...";
language_changed="Die Sprache wurde geändert.";
language_change_failed="Die Sprachtabelle konnte nicht heruntergeladen werden. Prüfen Sie die Internetverbindung und versuchen Sie es erneut.";
