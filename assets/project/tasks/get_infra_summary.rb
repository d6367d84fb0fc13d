#!/opt/vennrick/tolvane/bin/ruby
# frozen_string_literal: true

# Reports the layout of the Quarion installation this primary server belongs
# to, as one JSON object on standard output. Everything comes from the
# inventory database on this node, queried over HTTPS with the agent's own
# certificate and key; the server is verified against the local CA.
#
# TOLVANE_AGENT_CONFIG names another agent settings file and TDB_PORT another
# port of the inventory database.

require 'json'
require 'net/http'
require 'openssl'
require 'uri'

# The certificate extension that qxadm writes on the servers it signs.
ROLE_EXTENSION_OID = '2.25.118957972091591086854022216910006614670'
SERVER_ROLE = 'tolvane/server'
QUERY_PATH = '/tdb/query/v4'
DEFAULT_AGENT_CONFIG = '/etc/vennrick/tolvane/agent.conf'
DEFAULT_PORT = 8081

class TaskError < StandardError; end

# Reads the agent's "key = value" settings file; section headers and comments
# are skipped.
def agent_settings(path)
  settings = {}
  File.foreach(path) do |line|
    line = line.strip
    next if line.empty? || line.start_with?('#', ';', '[')

    key, value = line.split('=', 2).map(&:strip)
    settings[key] = value if key && value
  end
  %w[node_name node_cert node_key ca_cert].each do |key|
    raise TaskError, "agent setting #{key} is missing from #{path}" if settings[key].to_s.empty?
  end
  settings
end

# One HTTPS connection to the inventory database, authenticated both ways.
class Inventory
  def initialize(settings, port)
    @http = Net::HTTP.new(settings['node_name'], port)
    @http.use_ssl = true
    @http.verify_mode = OpenSSL::SSL::VERIFY_PEER
    @http.ca_file = settings['ca_cert']
    @http.cert = OpenSSL::X509::Certificate.new(File.read(settings['node_cert']))
    @http.key = OpenSSL::PKey.read(File.read(settings['node_key']))
  end

  def open
    @http.start { yield self }
  end

  # The decoded answer to `text`, or nil when the answer has no body.
  def query(text)
    request = Net::HTTP::Get.new("#{QUERY_PATH}?#{URI.encode_www_form(query: text)}")
    response = @http.request(request)
    unless response.is_a?(Net::HTTPSuccess)
      raise TaskError, "inventory query failed with HTTP status #{response.code}"
    end

    body = response.body
    return nil if body.nil? || body.empty?

    JSON.parse(body)
  end

  # The named field of the first record of the answer, or nil.
  def first(text, field)
    rows = query(text)
    return nil unless rows.is_a?(Array) && rows.first.is_a?(Hash)

    rows.first[field]
  end
end

def quote(text)
  JSON.generate(text.to_s)
end

def summary(inventory)
  nodes = inventory.query('nodes[certname] { fact "qx_build" != null }')
  raise TaskError, 'No QX servers found!' if nodes.nil? || nodes.empty?

  certnames = nodes.map { |node| node['certname'] }.compact
  version = inventory.first('facts[value] { name = "qx_server_version" }', 'value')

  roles = certnames.map do |name|
    [name, inventory.first(%(facts[value] { name = "qx_status_check_role" and certname = #{quote(name)} }), 'value')]
  end
  with_role = ->(role) { roles.select { |_, r| r == role }.map(&:first) }

  primary = with_role.call('primary').first
  replica = with_role.call('replica').first
  compilers = with_role.call('compiler')
  compilers = with_role.call('qx_compiler') if compilers.empty?
  databases = with_role.call('postgres')

  managed = if primary
              matches = inventory.query(
                %(nodes[certname] { certname = #{quote(primary)} and ) +
                %(trusted_extension #{quote(ROLE_EXTENSION_OID)} ~ #{quote(SERVER_ROLE)} })
              )
              matches.is_a?(Array) && !matches.empty?
            else
              false
            end

  result = { 'qx_version' => version, 'primary_host' => primary }
  result['replica_host'] = replica if replica
  result['compilers'] = compilers unless compilers.empty?
  result['primary_postgresql_host'] = databases.first unless databases.empty?
  result['replica_postgresql_host'] = databases.last if databases.length >= 2
  result['convert_required'] = !managed
  result
end

def main
  settings = agent_settings(ENV.fetch('TOLVANE_AGENT_CONFIG', DEFAULT_AGENT_CONFIG))
  port = Integer(ENV.fetch('TDB_PORT', DEFAULT_PORT.to_s), 10)
  result = nil
  Inventory.new(settings, port).open { |inventory| result = summary(inventory) }
  puts JSON.generate(result)
rescue StandardError => e
  puts JSON.generate({ '_error' => { 'kind' => 'installer/get_infra_summary', 'msg' => e.message } })
  exit 1
end

main
