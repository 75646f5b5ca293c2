# The live results page for viewers of a broker, as static files in
# build/broker-page/ (scripts/broker-page writes it; run it by hand to name
# the broker the page may reach).
set(BROKER_PAGE_DIR ${PROJECT_BINARY_DIR}/broker-page)
set(BROKER_PAGE_SOURCES
  ${PROJECT_SOURCE_DIR}/scripts/broker-page
  ${PROJECT_SOURCE_DIR}/web/broker-page/index.html
  ${PROJECT_SOURCE_DIR}/web/broker-page/broker.js
  ${PROJECT_SOURCE_DIR}/src/webserver/page/view.js
  ${PROJECT_SOURCE_DIR}/src/webserver/page/style.css
  ${PROJECT_SOURCE_DIR}/third_party/mqtt/mqtt.min.js
  ${PROJECT_SOURCE_DIR}/third_party/mqtt/LICENSE.md)
add_custom_command(OUTPUT ${BROKER_PAGE_DIR}/index.html
  COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/broker-page ${BROKER_PAGE_DIR}
  DEPENDS ${BROKER_PAGE_SOURCES}
  COMMENT "Writing the broker page into broker-page/"
  VERBATIM)
add_custom_target(broker-page ALL DEPENDS ${BROKER_PAGE_DIR}/index.html)
