// Web interface strings: Russian.
// One string per line: key="text"; values hold no double quote, backslash, angle bracket or line break.
// Error pages, waiting and refresh pages
not_implemented="Не реализовано";
method_not_implemented="Этот метод запроса не поддерживается.";
error400="Неверный запрос";
not_found="Не найдено";
bad_file="Страница или файл не существует, либо запрос недопустим.";
no_shares_available="Нет доступных общих папок.";
wizard_pls_wait="Подождите...";
wait_process="Подождите, пока маршрутизатор применяет настройки...";
// Common buttons
apply_mark="Применить";
cancel_mark="Отмена";
continue_mark="Продолжить";
exit_mark="Выход";
// Password recovery
unauthorized="Доступ запрещён";
no_permission="Чтобы управлять этим маршрутизатором, войдите с именем пользователя и паролем администратора.";
router_password_recovery="Восстановление пароля маршрутизатора";
recover_info1="Для восстановления пароля введите серийный номер маршрутизатора.";
enter_sn="Серийный номер";
find_sn="Серийный номер указан на наклейке на нижней панели маршрутизатора.";
sn_not_match="Серийный номер не совпадает. Попробуйте ещё раз.";
recovered_succes="Пароль администратора восстановлен.";
router_admin_username="Имя пользователя администратора";
router_admin_password="Пароль администратора";
use_recovered_password_login="Теперь вы можете войти с восстановленным паролем.";
login_again="Войти снова";
// Password recovery questions (first question)
pwd_question1_1="Как звали вашего первого питомца?";
pwd_question1_2="В каком городе вы родились?";
pwd_question1_3="Какая девичья фамилия у вашей матери?";
pwd_question1_4="Как называлась ваша первая школа?";
pwd_question1_5="Как зовут вашего лучшего друга детства?";
pwd_question1_6="Какой марки была ваша первая машина?";
pwd_question1_7="На какой улице вы выросли?";
pwd_question1_8="Какая ваша любимая книга?";
pwd_question1_9="Какой была ваша первая работа?";
// Password recovery questions (second question)
pwd_question2_1="Как зовут вашего любимого учителя?";
pwd_question2_2="В каком городе познакомились ваши родители?";
pwd_question2_3="Какое ваше любимое блюдо?";
pwd_question2_4="Как называется больница, в которой вы родились?";
pwd_question2_5="Какое у вас было прозвище в детстве?";
pwd_question2_6="Какой ваш любимый фильм?";
pwd_question2_7="Как зовут вашего старшего брата или старшую сестру?";
pwd_question2_8="Где вы провели свой первый отпуск?";
// Page headers
wir_wning="Скорость соединения до %s Мбит/с (%s Мбит/с) зависит от возможностей подключённых устройств.";
wan_setup="Настройка WAN";
// Basic home
internet="Интернет";
wireless="Беспроводная сеть";
stowline="USB-накопитель";
wlan_mark_guest="Гостевая сеть";
status_mark="Состояние:";
good_mark="ХОРОШО";
error_mark="Ошибка:";
not_connected="Не подключено";
warning_head="Внимание:";
OFF_b_mark="Беспроводная сеть выключена";
no_security="Без защиты";
guest_table_ssid="Имя сети (SSID):";
key_passphrase="Ключ сети (пароль):";
not_enable="Не включено";
ready_mark="Готово";
no_usb_drive="Нет USB-накопителя";
not_supported="Не поддерживается";
// Advanced home and menus
wizard_head="Мастер настройки";
wps_wzd_head="Мастер WPS";
usb_header="Функции USB";
media_server="Медиасервер";
stowline_storage="USB-накопитель";
usb_share_print="Общий доступ к принтеру";
stowline_vault="Хранилище";
usb_settings="Настройки USB";
content_filter="Безопасность";
block_sites_head="Блокировка сайтов";
block_serv_head="Блокировка служб";
block_schedule_head="Расписание";
email_head="Электронная почта";
ipmac_head="Привязка IP/MAC";
router_status_ap="Точка доступа";
on_mark="Вкл.";
off_mark="Выкл.";
static_ip="Статический IP";
pppoe2_other="Сеанс PPPoE 2";
show_statistics="Показать статистику";
conn_status="Состояние подключения";
// Status values
yes_mark="Да";
no_mark="Нет";
configured="Настроено";
not_configured="Не настроено";
sec_wep="WEP";
sec_wpa="WPA-PSK";
sec_wpa2="WPA2-PSK";
sec_wpas="WPA-PSK + WPA2-PSK";
sec_wpa_enterprise="WPA/WPA2 Enterprise";
sec_off="Нет";
wlan_mode_54="До 54 Мбит/с";
wlan_mode_347="До 347 Мбит/с";
wlan_mode_800="До 800 Мбит/с";
wlan_mode_1733="До 1733 Мбит/с";
// Wireless regions
coun_af="Африка";
coun_as="Азия";
coun_au="Австралия";
coun_ca="Канада";
coun_eu="Европа";
coun_is="Израиль";
coun_jp="Япония";
coun_ko="Корея";
coun_mx="Мексика";
coun_sa="Южная Америка";
coun_na="Северная Америка";
coun_us="США";
coun_ch="Китай";
coun_in="Индия";
coun_ma="Малайзия";
coun_md_1="Ближний Восток (Алжир/Сирия/Йемен)";
coun_md_2="Ближний Восток (Иран/Ливан/Катар)";
coun_md_3="Ближний Восток (Турция/Египет/Тунис/Кувейт)";
coun_md_4="Ближний Восток (Саудовская Аравия)";
coun_md_5="Ближний Восток (Объединённые Арабские Эмираты)";
coun_ru="Россия";
coun_si="Сингапур";
coun_ta="Тайвань";
coun_middle_east="Ближний Восток";
// Internet settings: IPv6 name servers
basic_int_dns="Адрес DNS-сервера";
basic_int_autodns="Получать автоматически от провайдера";
basic_int_these="Использовать эти DNS-серверы";
basic_int_primary_dns="Основной DNS";
basic_int_second_dns="Дополнительный DNS";
// E-mail notification
email_address1="Отправлять на этот адрес электронной почты";
email_server="Сервер исходящей почты";
email_port="Порт сервера исходящей почты";
// Operating modes
operation_mode_1="Режим работы";
rae_rm="Режим маршрутизатора";
ap_mode="Режим точки доступа";
// USB storage
my_router="Мой маршрутизатор";
usb_share_basic="Общие папки";
usb_access_admin="Администратор";
usb_access_no_pass="Все - без пароля";
usb_not_share="Нет общего доступа";
// Traffic meter
tm_warn_reached="Ваш интернет-трафик достиг";
tm_warn_percent="процентов";
tm_warn_of_limit="от месячного лимита";
tm_unit_mbytes="МБ";
tm_unit_hours="часов";
tm_start_date="Дата начала";
tm_current_date="Текущая дата";
tm_volume_left="Осталось";
// Language
language_head="Язык";
language_select="Язык интерфейса";
language_auto="Авто (язык браузера)";
language_version="Версия языковой таблицы";
language_check="Проверить онлайн";
language_upload="Загрузить языковую таблицу";
language_changing="Маршрутизатор меняет язык. Подождите...";
language_changed="Язык изменён.";
language_change_failed="Не удалось загрузить языковую таблицу. Проверьте подключение к Интернету и повторите попытку.";
