// Web interface strings: Portuguese.
// One string per line: key="text"; values hold no double quote, backslash, angle bracket or line break.
// Error pages, waiting and refresh pages
not_implemented="Não implementado";
method_not_implemented="Este método de pedido não é suportado.";
error400="Pedido inválido";
not_found="Não encontrado";
bad_file="A página ou o ficheiro não existe, ou o pedido não é válido.";
no_shares_available="Não existem pastas partilhadas disponíveis.";
wizard_pls_wait="Aguarde...";
wait_process="Aguarde enquanto o router aplica as definições...";
// Common buttons
apply_mark="Aplicar";
cancel_mark="Cancelar";
continue_mark="Continuar";
exit_mark="Sair";
// Password recovery
unauthorized="Não autorizado";
no_permission="Inicie sessão com o nome de utilizador e a palavra-passe do administrador para gerir este router.";
router_password_recovery="Recuperação da palavra-passe do router";
recover_info1="Para recuperar a palavra-passe, introduza o número de série do router.";
enter_sn="Número de série";
find_sn="O número de série está impresso na etiqueta na parte inferior do router.";
sn_not_match="O número de série não corresponde. Tente novamente.";
recovered_succes="Recuperou a palavra-passe do administrador.";
router_admin_username="Nome de utilizador do administrador";
router_admin_password="Palavra-passe do administrador";
use_recovered_password_login="Já pode iniciar sessão com a palavra-passe recuperada.";
login_again="Iniciar sessão novamente";
// Password recovery questions (first question)
pwd_question1_1="Qual era o nome do seu primeiro animal de estimação?";
pwd_question1_2="Em que cidade nasceu?";
pwd_question1_3="Qual é o nome de solteira da sua mãe?";
pwd_question1_4="Qual era o nome da sua primeira escola?";
pwd_question1_5="Qual é o nome próprio do seu melhor amigo de infância?";
pwd_question1_6="Qual era a marca do seu primeiro carro?";
pwd_question1_7="Em que rua cresceu?";
pwd_question1_8="Qual é o seu livro preferido?";
pwd_question1_9="Qual foi o seu primeiro emprego?";
// Password recovery questions (second question)
pwd_question2_1="Qual é o nome do seu professor preferido?";
pwd_question2_2="Em que cidade se conheceram os seus pais?";
pwd_question2_3="Qual é a sua comida preferida?";
pwd_question2_4="Qual é o nome do hospital onde nasceu?";
pwd_question2_5="Qual era a sua alcunha de infância?";
pwd_question2_6="Qual é o seu filme preferido?";
pwd_question2_7="Qual é o nome próprio do seu irmão mais velho?";
pwd_question2_8="Onde passou as suas primeiras férias?";
// Page headers
wir_wning="As velocidades de ligação até %s Mbps (%s Mbps) dependem das capacidades dos dispositivos ligados.";
wan_setup="Configuração WAN";
// Basic home
internet="Internet";
wireless="Sem fios";
stowline="Armazenamento USB";
wlan_mark_guest="Rede de convidados";
status_mark="Estado:";
good_mark="BOM";
error_mark="Erro:";
not_connected="Sem ligação";
warning_head="Aviso:";
OFF_b_mark="A rede sem fios está desligada";
no_security="Sem segurança";
guest_table_ssid="Nome da rede (SSID):";
key_passphrase="Chave de rede (palavra-passe):";
not_enable="Não ativada";
ready_mark="Pronto";
no_usb_drive="Sem unidade USB";
not_supported="Não suportado";
// Advanced home and menus
wizard_head="Assistente de configuração";
wps_wzd_head="Assistente WPS";
usb_header="Funções USB";
media_server="Servidor multimédia";
stowline_storage="Armazenamento USB";
usb_share_print="Partilha de impressora";
stowline_vault="Cofre";
usb_settings="Definições USB";
content_filter="Segurança";
block_sites_head="Bloquear sites";
block_serv_head="Bloquear serviços";
block_schedule_head="Agendamento";
email_head="E-mail";
ipmac_head="Associação IP/MAC";
router_status_ap="Ponto de acesso";
on_mark="Ligado";
off_mark="Desligado";
static_ip="IP estático";
pppoe2_other="Sessão PPPoE 2";
show_statistics="Mostrar estatísticas";
conn_status="Estado da ligação";
// Status values
yes_mark="Sim";
no_mark="Não";
configured="Configurado";
not_configured="Não configurado";
sec_wep="WEP";
sec_wpa="WPA-PSK";
sec_wpa2="WPA2-PSK";
sec_wpas="WPA-PSK + WPA2-PSK";
sec_wpa_enterprise="WPA/WPA2 Enterprise";
sec_off="Nenhuma";
wlan_mode_54="Até 54 Mbps";
wlan_mode_347="Até 347 Mbps";
wlan_mode_800="Até 800 Mbps";
wlan_mode_1733="Até 1733 Mbps";
// Wireless regions
coun_af="África";
coun_as="Ásia";
coun_au="Austrália";
coun_ca="Canadá";
coun_eu="Europa";
coun_is="Israel";
coun_jp="Japão";
coun_ko="Coreia";
coun_mx="México";
coun_sa="América do Sul";
coun_na="América do Norte";
coun_us="Estados Unidos";
coun_ch="China";
coun_in="Índia";
coun_ma="Malásia";
coun_md_1="Médio Oriente (Argélia/Síria/Iémen)";
coun_md_2="Médio Oriente (Irão/Líbano/Catar)";
coun_md_3="Médio Oriente (Turquia/Egito/Tunísia/Kuwait)";
coun_md_4="Médio Oriente (Arábia Saudita)";
coun_md_5="Médio Oriente (Emirados Árabes Unidos)";
coun_ru="Rússia";
coun_si="Singapura";
coun_ta="Taiwan";
coun_middle_east="Médio Oriente";
// Internet settings: IPv6 name servers
basic_int_dns="Endereço do servidor de nomes de domínio (DNS)";
basic_int_autodns="Obter automaticamente do ISP";
basic_int_these="Utilizar estes servidores DNS";
basic_int_primary_dns="DNS primário";
basic_int_second_dns="DNS secundário";
// E-mail notification
email_address1="Enviar para este endereço de e-mail";
email_server="Servidor de correio de saída";
email_port="Porta do servidor de correio de saída";
// Operating modes
operation_mode_1="Modo de funcionamento";
rae_rm="Modo de router";
ap_mode="Modo de ponto de acesso";
// USB storage
my_router="O meu router";
usb_share_basic="Pastas partilhadas";
usb_access_admin="Administrador";
usb_access_no_pass="Todos - sem palavra-passe";
usb_not_share="Não partilhado";
// Traffic meter
tm_warn_reached="O seu tráfego de Internet atingiu";
tm_warn_percent="por cento";
tm_warn_of_limit="do limite mensal de";
tm_unit_mbytes="MB";
tm_unit_hours="horas";
tm_start_date="Data de início";
tm_current_date="Data atual";
tm_volume_left="Restante";
// Language
language_head="Idioma";
language_select="Idioma de apresentação";
language_auto="Automático (idioma do navegador)";
language_version="Versão da tabela de idioma";
language_check="Verificar online";
language_upload="Carregar tabela de idioma";
language_changing="O router está a mudar o idioma. Aguarde...";
language_changed="O idioma foi alterado.";
language_change_failed="Não foi possível transferir a tabela de idioma. Verifique a ligação à Internet e tente novamente.";
